// Normal equations AᵀWA·x = b of observation equations that each hold a few
// unknowns, solved through a sparse Cholesky factor: the structure (which
// entries the factor fills) is worked out once for an elimination order,
// and each new set of coefficients and weights is factorised into it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vemo {

// The unknowns of one observation equation; unused places hold -1.
inline constexpr int kMostPerRow = 5;
using RowUnknowns = std::array<int, kMostPerRow>;
using RowCoefficients = std::array<double, kMostPerRow>;

class CSparseNormals {
public:
    // Works out the factor's structure for `unknowns` unknowns, the rows'
    // unknowns, and the elimination order (a permutation of the unknowns).
    // False, holding nothing, when the factor would need more than `limit`
    // entries.
    bool Analyse(int unknowns, const std::vector<RowUnknowns>& rows, const std::vector<int>& order,
                 size_t limit);
    // Forms AᵀWA from the rows' coefficients and weights and factorises it.
    // An unknown the equations leave loose (its pivot vanishes) is held at
    // zero rather than let the solution run away.
    void Factorise(const std::vector<RowCoefficients>& coefficients,
                   const std::vector<double>& weights);
    // Overwrites b (one value per unknown) with the solution.
    void Solve(std::vector<double>& b) const;
    // Entries of the factor.
    size_t FactorSize() const { return m_rowIndex.size(); }

private:
    void EliminationTree();
    // The columns of row k of the factor (below `top` in stack, in an order
    // in which each comes after those it needs); returns top.
    int RowPattern(int k, std::vector<int>& stack, std::vector<int>& mark) const;
    bool CountColumns(size_t limit);

    int m_n = 0;
    std::vector<int> m_position;  // unknown → its place in the order
    // The permuted matrix: upper triangle by columns, and per row of the
    // equations the place in m_values of each product of two of its unknowns.
    std::vector<int> m_columnStart, m_rowOf;
    std::vector<double> m_values;
    std::vector<int> m_slots;   // kMostPerRow² per row; -1 for none
    std::vector<int> m_parent;  // elimination tree
    // The factor L by columns, its diagonal first in each column.
    std::vector<size_t> m_factorStart;
    std::vector<int> m_rowIndex;
    std::vector<double> m_factor;
};

}  // namespace vemo
