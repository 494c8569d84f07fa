// Profile (skyline) storage of a symmetric normal matrix and its in-place
// L·D·L' factorisation, shared by the plane, levelling, gross-error and
// variance-component engines.
//
// Rows and columns are numbered 1..n. The diagonal addresses D hold n + 1
// ints with D[0] = 0. Row r stores the lower-triangle elements of columns
// f(r) .. r, where f(r) = r - (D[r] - D[r-1]) + 1; element (r, c) lies at the
// 0-based index D[r] - r + c - 1 of the element array, so D[r] is the 1-based
// address of the diagonal and D[n] the number of stored elements. Elements
// outside the profile are zero and are not stored.
//
// After factorisation the stored rows hold the unit lower factor L below the
// diagonal and D on it. No pivoting is done: the unknowns must be ordered so
// that every pivot of an ordinary unknown is positive; unknowns of condition
// equations (Lagrange multipliers, zero diagonal) come last and must receive
// negative pivots.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vemo {

class Progress;

// First stored column of row r (1-based).
inline int ProfileFirstColumn(const std::vector<int>& diag, int r) {
    return r - (diag[r] - diag[r - 1]) + 1;
}

// 0-based index of element (r, c), f(r) <= c <= r, in the element array.
inline size_t ProfileIndex(const std::vector<int>& diag, int r, int c) {
    return static_cast<size_t>(diag[r]) - static_cast<size_t>(r - c) - 1;
}

// a(r, c) is element ProfileRowOffset(diag, r) + c of the element array
// (the offset itself may be negative).
inline std::ptrdiff_t ProfileRowOffset(const std::vector<int>& diag, int r) {
    return static_cast<std::ptrdiff_t>(diag[r]) - r - 1;
}

// Diagonal addresses from the first stored column of every row
// (firstColumn[r - 1] for row r, 1 <= firstColumn <= r). Returns false, leaving
// diag empty, when a first column is out of range or the element count would
// not fit in an int.
bool BuildProfile(const std::vector<int>& firstColumn, std::vector<int>& diag);

struct ProfileFactorOptions {
    // Title of the progress phase, stepped once per row (range 1 .. n); empty
    // opens none.
    std::string progressTitle;
    // First 1-based row of condition unknowns; 0 when there are none.
    int firstConditionRow = 0;
    // Relative pivot tolerance; negative takes the default of the element type
    // (1e-10 for double, 1e-4 for float).
    double pivotTolerance = -1.0;
};

struct ProfileFactorResult {
    bool ok = true;
    int failedRow = 0;  // 1-based row whose pivot failed the test, 0 when ok
};

// Factorises N = L·D·L' in place. An ordinary row passes when its pivot is
// above tolerance × its original diagonal; a condition row passes when its
// pivot is below −tolerance × Σ|d(k)|·l(r,k)² (the size of what was
// subtracted), which fails a condition whose row holds no coefficient. The
// factorisation stops at the first failing row; the elements are then unusable.
// Progress is shown on progress under options.progressTitle; the run cannot
// be cancelled.
template <class T>
ProfileFactorResult FactoriseProfile(const std::vector<int>& diag, std::vector<T>& a,
                                     Progress& progress, const ProfileFactorOptions& options = {});

// Overwrites b with the solution of N·x = b from the factors. first is the
// 1-based row from which b may be non-zero (entries above it must be zero on
// entry); entries first .. n of the result are exact, the others are not
// meaningful. One solution costs no more than one pass over the profile, so it
// shows no progress of its own: loops over many solutions step their own.
template <class T>
void BackSubstituteProfile(const std::vector<int>& diag, const std::vector<T>& a, std::vector<T>& b,
                           int first);

}  // namespace vemo
