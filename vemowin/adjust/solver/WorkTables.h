// Two-dimensional work tables of the free-network engines and the
// optimisation design: a block of cells with a vector of row pointers, so a
// table is addressed as table[i][j] and its rows lie one after another in
// the block. The table owns both; a failed allocation leaves nothing behind
// and a table of zero rows or columns is an empty, valid table.
#pragma once

#include <memory>
#include <vector>

template <class Cell>
class CWorkTable {
public:
    CWorkTable(int rows, int cols, Cell fill);

    Cell* operator[](int row) { return m_rows[static_cast<size_t>(row)]; }
    const Cell* operator[](int row) const { return m_rows[static_cast<size_t>(row)]; }
    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Cols() const { return m_nCols; }

private:
    int m_nCols;
    std::vector<Cell> m_block;
    std::vector<Cell*> m_rows;
};

using CNumberTable = CWorkTable<float>;
using CStringTable = CWorkTable<char>;

// rows × cols single-precision cells, all zero; nullptr when memory is short
// (or a count is negative). The caller reports a nullptr.
std::unique_ptr<CNumberTable> AllocMatrix(int rows, int cols);
// count rows of width bytes, each width − 1 blanks and a terminating 0;
// nullptr when memory is short (or a count is negative).
std::unique_ptr<CStringTable> AllocStringTable(int count, int width);
// Frees a table of either kind and leaves the pointer empty.
template <class Cell>
void FreeMatrix(std::unique_ptr<CWorkTable<Cell>>& table) {
    table.reset();
}
