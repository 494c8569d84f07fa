#include "vemowin/adjust/solver/WorkTables.h"

#include <new>
#include <stdexcept>

template <class Cell>
CWorkTable<Cell>::CWorkTable(int rows, int cols, Cell fill)
    : m_nCols(cols),
      m_block(static_cast<size_t>(rows) * static_cast<size_t>(cols), fill),
      m_rows(static_cast<size_t>(rows)) {
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i] = m_block.data() + i * cols;
}

template class CWorkTable<float>;
template class CWorkTable<char>;

namespace {

// A terabyte: more than any machine this runs on holds. Larger requests are
// refused before the allocator sees them (some allocators abort instead of
// throwing on absurd sizes).
constexpr double kMaxTableBytes = 1099511627776.0;

template <class Cell>
std::unique_ptr<CWorkTable<Cell>> MakeTable(int rows, int cols, Cell fill) {
    if (rows < 0 || cols < 0) return nullptr;
    if (static_cast<double>(rows) * cols * sizeof(Cell) > kMaxTableBytes) return nullptr;
    try {
        return std::make_unique<CWorkTable<Cell>>(rows, cols, fill);
    } catch (const std::bad_alloc&) {
        return nullptr;  // the vectors already made are freed by their destructors
    } catch (const std::length_error&) {
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<CNumberTable> AllocMatrix(int rows, int cols) {
    return MakeTable<float>(rows, cols, 0.0f);
}

std::unique_ptr<CStringTable> AllocStringTable(int count, int width) {
    auto table = MakeTable<char>(count, width, ' ');
    if (table && width > 0)
        for (int i = 0; i < count; ++i) (*table)[i][width - 1] = '\0';
    return table;
}
