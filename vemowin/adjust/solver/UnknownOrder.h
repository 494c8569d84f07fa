// Numbering of a normal matrix's unknowns in profile storage. The engines
// index their unknowns in the order of the file's points, so every listing,
// report and coordinate file keeps that order; the rows of the profile follow
// an order of the points that keeps the profile narrow, whatever order the
// stations were typed or merged in. Every access to the stored matrix goes
// through this map, and a vector in unknown order is gathered into row order
// before a solution with the factors and scattered back after it.
//
// Unknowns are 0-based, rows 1-based as in ProfileMatrix.h.
#pragma once

#include <cstddef>
#include <vector>

namespace vemo {

class UnknownOrder {
public:
    // n unknowns, unknown k in row k + 1.
    static UnknownOrder Identity(int n);
    // The unknowns of `points` unknown points, perPoint of them each (unknown
    // perPoint·q + c belongs to unknown point q), in rows that follow
    // pointOrder (every q of 0 .. points − 1 once), then `trailing` further
    // unknowns (conditions) after them in their own order. Identity when
    // pointOrder is not such a list.
    static UnknownOrder FromPointOrder(const std::vector<int>& pointOrder, int perPoint,
                                       int trailing);
    // The unknown of every row, in row order (every unknown of 0 .. n − 1
    // once); Identity when rows is not such a list.
    static UnknownOrder FromRows(const std::vector<int>& rows);

    int Size() const { return static_cast<int>(m_row.size()); }
    // Row of unknown k.
    int Row(int k) const { return m_row[static_cast<size_t>(k)]; }
    // Unknown in row r.
    int UnknownAt(int r) const { return m_unknown[static_cast<size_t>(r) - 1]; }
    // 0-based index of element (i, j) of two unknowns, either order, in the
    // profile elements of diag; (i, j) must lie inside the profile.
    size_t Index(const std::vector<int>& diag, int i, int j) const;
    // byRow[r − 1] = byUnknown[UnknownAt(r)], and back.
    void ToRows(const std::vector<double>& byUnknown, std::vector<double>& byRow) const;
    void ToUnknowns(const std::vector<double>& byRow, std::vector<double>& byUnknown) const;
    // Solves the factorised profile (diag, factors) for b, given and
    // returned in unknown order.
    void SolveByUnknowns(const std::vector<int>& diag, const std::vector<double>& factors,
                         std::vector<double>& b) const;

private:
    std::vector<int> m_row;      // per unknown
    std::vector<int> m_unknown;  // per row, 0-based row
};

// The first stored column of every row of a profile under an unknown order,
// gathered from the unknowns that share equations.
class ProfileCoupling {
public:
    // Every row holds its diagonal only.
    explicit ProfileCoupling(const UnknownOrder& order);
    // Unknowns i and j share an equation.
    void Couple(int i, int j);
    // All the unknowns of a group share equations with one another (a
    // direction set after its orientation is eliminated).
    void CoupleGroup(const std::vector<int>& unknowns);
    // The diagonal addresses (BuildProfile); false when they would not fit
    // in an int.
    bool Build(std::vector<int>& diag) const;

private:
    const UnknownOrder& m_order;
    std::vector<int> m_firstColumn;  // per row, 0-based row
};

}  // namespace vemo
