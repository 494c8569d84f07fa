// A small dense matrix of doubles with value semantics and cheap copies:
// copies share one block of elements, and the first write through a shared
// copy gives that copy a block of its own (copy on write). Elements are held
// column by column, element (r, c) at r + c·rows.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

// What a failed matrix operation throws; what() is the text the user sees.
class CMatrixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored matrix that cannot be read back (cause 6: not a stored matrix;
// cause 3: damaged or cut short).
class CArchiveError : public std::runtime_error {
public:
    enum Cause { kEndOfFile = 3, kBadClass = 6 };
    CArchiveError(Cause cause, const char* text) : std::runtime_error(text), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

class CMatrix;

// The row proxy of m[r]: m[r][c] is the element, after the matrix took a
// private copy of a shared block.
class CMatrixRow {
public:
    CMatrixRow(CMatrix& matrix, int row) : m_matrix(matrix), m_row(row) {}
    double& operator[](int col);

private:
    CMatrix& m_matrix;
    int m_row;
};

class CMatrix {
public:
    CMatrix();  // 1 × 1 holding 0
    CMatrix(int rows, int cols);
    CMatrix(const CMatrix&) = default;
    CMatrix& operator=(const CMatrix&) = default;

    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    // Number of matrices holding this block.
    long GetRefCount() const { return m_buffer.use_count(); }

    // Writes one element, detaching a shared block first.
    bool SetAt(int row, int col, double value);
    // Reads one element without detaching.
    double GetAt(int row, int col) const;
    CMatrixRow operator[](int row) { return CMatrixRow(*this, row); }

    CMatrix operator+(const CMatrix& b) const;
    CMatrix operator-(const CMatrix& b) const;
    CMatrix operator*(const CMatrix& b) const;
    CMatrix GetTransposed() const;
    void Transpose();
    CMatrix GetInverted() const;
    // Gauss–Jordan elimination in place without pivoting; a zero pivot throws
    // "Matrix inversion error" and leaves the matrix partly eliminated.
    void Invert();
    CMatrix MultiplyByTranspose() const;
    CMatrix GetSubMatrix(int row, int col, int rows, int cols) const;
    void ConcatVertical(const CMatrix& b);
    void ConcatHorizontal(const CMatrix& b);

    // The stored form: two magic words, version 1, rows, cols, then the
    // elements row by row, all little-endian.
    void Store(std::ostream& out) const;
    // Reads a stored matrix into this one; on any error this one is unchanged.
    void Load(std::istream& in);

private:
    friend class CMatrixRow;
    double& Element(int row, int col);
    void Detach();
    void CheckIndex(int row, int col) const;

    int m_rows = 1;
    int m_cols = 1;
    std::shared_ptr<std::vector<double>> m_buffer;
};
