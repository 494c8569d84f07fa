/*
 * Does the arithmetic, joining, inversion and binary storage of the matrix. Writes through Element
 * go by CheckIndex and then Detach, so a bad index costs no copy and a shared block is never
 * altered through one of its holders. Reads go through GetAt and stay on the shared block.
 * Operations that build a new matrix fill a local one and return or assign it when complete, while
 * Invert works directly on its own elements. Store and Load use the word and double helpers above
 * the class code, which must stay mirror images of each other.
 */
#include "vemowin/tools/coordinates/Matrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kMagic1 = 0x434D6174;
constexpr uint32_t kMagic2 = 0x72697843;
constexpr uint32_t kVersion = 1;

void PutWord(std::ostream& out, uint32_t v) {
    // Shifting the value, not copying its memory, fixes the byte order whatever the host's own
    // order is.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}

void PutDouble(std::ostream& out, double d) {
    uint64_t bits;
    // Copying the bytes gives the exact bit pattern, so a stored double comes back unchanged; the
    // low word goes out first.
    std::memcpy(&bits, &d, 8);
    PutWord(out, static_cast<uint32_t>(bits));
    PutWord(out, static_cast<uint32_t>(bits >> 32));
}

uint32_t GetWord(std::istream& in) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4))
        throw CArchiveError(CArchiveError::kEndOfFile, "The stored matrix is cut short");
    // b[3] is widened to unsigned before the shift because a byte of 128 or more would otherwise
    // reach the sign bit of an int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

double GetDouble(std::istream& in) {
    // The low word is read in a statement of its own: two GetWord calls in one expression could
    // run in either order and swap the halves.
    const uint64_t low = GetWord(in);
    const uint64_t bits = low | (static_cast<uint64_t>(GetWord(in)) << 32);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

}  // namespace

double& CMatrixRow::operator[](int col) {
    // The row is checked only here, together with the column, so m[r] alone does not throw for a
    // bad r.
    return m_matrix.Element(m_row, col);
}

// Delegating gives even a default matrix a block, so m_buffer is never null and the methods use it
// untested.
CMatrix::CMatrix() : CMatrix(1, 1) {}

CMatrix::CMatrix(int rows, int cols) : m_rows(rows), m_cols(cols) {
    if (rows < 1 || cols < 1) throw CMatrixError("Invalid operation");
    m_buffer = std::make_shared<std::vector<double>>(static_cast<size_t>(rows) * cols, 0.0);
}

void CMatrix::CheckIndex(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        throw CMatrixError("Matrix index out of range");
}

void CMatrix::Detach() {
    // The other holders keep the old block. References into the elements must be taken after this
    // call, as it may replace the block.
    if (m_buffer.use_count() > 1) m_buffer = std::make_shared<std::vector<double>>(*m_buffer);
}

double& CMatrix::Element(int row, int col) {
    CheckIndex(row, col);
    Detach();
    return (*m_buffer)[row + static_cast<size_t>(col) * m_rows];
}

bool CMatrix::SetAt(int row, int col, double value) {
    Element(row, col) = value;
    return true;
}

double CMatrix::GetAt(int row, int col) const {
    CheckIndex(row, col);
    return (*m_buffer)[row + static_cast<size_t>(col) * m_rows];
}

CMatrix CMatrix::operator+(const CMatrix& b) const {
    if (m_rows != b.m_rows || m_cols != b.m_cols) throw CMatrixError("Invalid operation");
    CMatrix r(m_rows, m_cols);
    // Layout does not matter for an element-wise sum of equal shapes. Writing past SetAt is
    // allowed because r was just built and nobody shares its block.
    for (size_t i = 0; i < m_buffer->size(); ++i)
        (*r.m_buffer)[i] = (*m_buffer)[i] + (*b.m_buffer)[i];
    return r;
}

CMatrix CMatrix::operator-(const CMatrix& b) const {
    if (m_rows != b.m_rows || m_cols != b.m_cols) throw CMatrixError("Invalid operation");
    CMatrix r(m_rows, m_cols);
    for (size_t i = 0; i < m_buffer->size(); ++i)
        (*r.m_buffer)[i] = (*m_buffer)[i] - (*b.m_buffer)[i];
    return r;
}

CMatrix CMatrix::operator*(const CMatrix& b) const {
    if (m_cols != b.m_rows) throw CMatrixError("Matrices do not have common size");
    // A 2 × 3 matrix times a 3 × 4 one gives 2 × 4; the inner sizes must agree.
    CMatrix r(m_rows, b.m_cols);
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < b.m_cols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m_cols; ++k) sum += GetAt(i, k) * b.GetAt(k, j);
            r.SetAt(i, j, sum);
        }
    return r;
}

CMatrix CMatrix::GetTransposed() const {
    CMatrix r(m_cols, m_rows);
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_cols; ++j) r.SetAt(j, i, GetAt(i, j));
    return r;
}

void CMatrix::Transpose() {
    *this = GetTransposed();
}

CMatrix CMatrix::GetInverted() const {
    // r shares this matrix's block until Invert detaches it, so this matrix stays as it was even
    // if the inversion throws.
    CMatrix r = *this;
    r.Invert();
    return r;
}

void CMatrix::Invert() {
    if (m_rows != m_cols) throw CMatrixError("Matrix must be square.");
    // Must come before m is bound; otherwise the elimination would write into the block of every
    // copy.
    Detach();
    const int n = m_rows;
    std::vector<double>& m = *m_buffer;
    auto at = [&m, n](int r, int c) -> double& { return m[r + static_cast<size_t>(c) * n]; };
    for (int i = 0; i < n; ++i) {
        const double a = at(i, i);
        // The inverse grows in the place of the eliminated columns: with 1 put here, the division
        // below leaves 1/a. For rows (2, 1) and (1, 1), the first pass gives (0.5, 0.5) and (-0.5,
        // 0.5), the second (1, -1) and (-1, 2), which is the inverse.
        at(i, i) = 1.0;
        // A pivot that is not a finite number is as unusable as a zero one.
        if (a == 0.0 || !std::isfinite(a)) throw CMatrixError("Matrix inversion error");
        for (int j = 0; j < n; ++j) at(i, j) /= a;
        for (int k = 0; k < n; ++k) {
            if (k == i) continue;
            // The factor is saved before its cell is cleared; the cell then receives the inverse's
            // element through the subtraction.
            const double f = at(k, i);
            at(k, i) = 0.0;
            for (int j = 0; j < n; ++j) at(k, j) -= at(i, j) * f;
        }
    }
}

CMatrix CMatrix::MultiplyByTranspose() const {
    return *this * GetTransposed();
}

CMatrix CMatrix::GetSubMatrix(int row, int col, int rows, int cols) const {
    if (row < 0 || col < 0 || rows < 1 || cols < 1 || row + rows > m_rows || col + cols > m_cols)
        throw CMatrixError("Sub matrix is not contained in source");
    CMatrix r(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) r.SetAt(i, j, GetAt(row + i, col + j));
    return r;
}

void CMatrix::ConcatVertical(const CMatrix& b) {
    if (m_cols != b.m_cols) throw CMatrixError("Cannot concatenate matrices, not same size");
    // Building the result apart lets b be this same matrix, since both sources stay intact until
    // the assignment.
    CMatrix r(m_rows + b.m_rows, m_cols);
    for (int j = 0; j < m_cols; ++j) {
        for (int i = 0; i < m_rows; ++i) r.SetAt(i, j, GetAt(i, j));
        for (int i = 0; i < b.m_rows; ++i) r.SetAt(m_rows + i, j, b.GetAt(i, j));
    }
    *this = r;
}

void CMatrix::ConcatHorizontal(const CMatrix& b) {
    if (m_rows != b.m_rows) throw CMatrixError("Cannot concatenate matrices, not same size");
    CMatrix r(m_rows, m_cols + b.m_cols);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j) r.SetAt(i, j, GetAt(i, j));
        for (int j = 0; j < b.m_cols; ++j) r.SetAt(i, m_cols + j, b.GetAt(i, j));
    }
    *this = r;
}

void CMatrix::Store(std::ostream& out) const {
    PutWord(out, kMagic1);
    PutWord(out, kMagic2);
    PutWord(out, kVersion);
    PutWord(out, static_cast<uint32_t>(m_rows));
    PutWord(out, static_cast<uint32_t>(m_cols));
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_cols; ++j) PutDouble(out, GetAt(i, j));
}

void CMatrix::Load(std::istream& in) {
    if (GetWord(in) != kMagic1 || GetWord(in) != kMagic2)
        throw CArchiveError(CArchiveError::kBadClass, "The stream holds no stored matrix");
    GetWord(in);  // version: every stored version has the same layout
    // Going through a signed 32-bit value turns a word such as 0xFFFFFFFF into -1, which the size
    // check refuses. The 64-bit variables keep rows * cols from overflowing in that check.
    const int64_t rows = static_cast<int32_t>(GetWord(in));
    const int64_t cols = static_cast<int32_t>(GetWord(in));
    // A damaged size must not become a huge allocation: the elements are read
    // one by one, so a short stream fails before the matrix is built.
    if (rows < 1 || cols < 1 || rows * cols > std::numeric_limits<int32_t>::max() / 8)
        throw CArchiveError(CArchiveError::kEndOfFile, "The stored matrix has a damaged size");
    std::vector<double> rowOrder;
    for (int64_t k = 0; k < rows * cols; ++k) rowOrder.push_back(GetDouble(in));
    CMatrix loaded(static_cast<int>(rows), static_cast<int>(cols));
    // The stream is row by row, the block column by column: in a 2 × 3 matrix, element (1, 0) is
    // number 3 in the stream but number 1 in memory.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) loaded.SetAt(i, j, rowOrder[i * cols + j]);
    *this = loaded;
}
