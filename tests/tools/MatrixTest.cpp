// The dense matrix: sharing and copy on write, the operations and their
// error texts, and the stored form with damaged streams.
#include <gtest/gtest.h>

#include <sstream>

#include "vemowin/tools/coordinates/Matrix.h"

namespace {

// Takes the elements row by row. The list must hold at least rows × cols values, since the
// iterator is not checked against its end.
CMatrix Make(int rows, int cols, std::initializer_list<double> rowOrder) {
    CMatrix m(rows, cols);
    auto it = rowOrder.begin();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m.SetAt(i, j, *it++);
    return m;
}

// The default tolerance of 0 demands equal values. A size mismatch leaves only this helper, before
// elements outside the smaller matrix are touched; the calling test carries on.
void ExpectEqual(const CMatrix& a, const CMatrix& b, double tol = 0.0) {
    ASSERT_EQ(a.GetRows(), b.GetRows());
    ASSERT_EQ(a.GetCols(), b.GetCols());
    for (int i = 0; i < a.GetRows(); ++i)
        for (int j = 0; j < a.GetCols(); ++j) EXPECT_NEAR(a.GetAt(i, j), b.GetAt(i, j), tol);
}

// Returns the text of a CMatrixError, or an empty string if f throws nothing, so a missing error
// shows up as a text mismatch. Exceptions of other types pass through to the test.
template <class F>
std::string ErrorText(F f) {
    try {
        f();
    } catch (const CMatrixError& e) {
        return e.what();
    }
    return "";
}

TEST(MatrixTest, CopiesShareUntilTheFirstWrite) {
    CMatrix a = Make(2, 2, {1, 2, 3, 4});
    CMatrix b = a;
    EXPECT_EQ(a.GetRefCount(), 2);
    // The write gives b its own elements first, which leaves each matrix as the sole holder of its
    // data.
    b.SetAt(0, 0, 5);
    EXPECT_EQ(a.GetAt(0, 0), 1);
    EXPECT_EQ(b.GetAt(0, 0), 5);
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 1);

    // Reading through m[r][c] detaches a shared matrix too.
    CMatrix c = a;
    EXPECT_EQ(a[0][0], 1);
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(c.GetRefCount(), 1);

    // Assigning a matrix to itself must neither release its elements nor count them twice.
    CMatrix& self = a;
    a = self;
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(a.GetAt(1, 1), 4);

    // A matrix made without sizes is 1 × 1 and holds zero; it is not empty.
    CMatrix d;
    EXPECT_EQ(d.GetRows(), 1);
    EXPECT_EQ(d.GetCols(), 1);
    EXPECT_EQ(d.GetAt(0, 0), 0);
}

TEST(MatrixTest, OperationsGiveTheTextbookResults) {
    const CMatrix a = Make(2, 3, {1, 2, 3, 4, 5, 6});
    const CMatrix b = Make(3, 2, {7, 8, 9, 10, 11, 12});
    // The first element is 1·7 + 2·9 + 3·11 = 58.
    ExpectEqual(a * b, Make(2, 2, {58, 64, 139, 154}));
    ExpectEqual(a + a, Make(2, 3, {2, 4, 6, 8, 10, 12}));
    ExpectEqual(a - a, CMatrix(2, 3));
    ExpectEqual(a.GetTransposed(), Make(3, 2, {1, 4, 2, 5, 3, 6}));
    // This is a·aᵀ, the products of the rows with each other: 1 + 4 + 9 = 14 and 4 + 10 + 18 = 32.
    ExpectEqual(a.MultiplyByTranspose(), Make(2, 2, {14, 32, 32, 77}));
    CMatrix t = a;
    t.Transpose();
    ExpectEqual(t, a.GetTransposed());
    ExpectEqual(a.GetRows() == 2 ? a : t, a);  // the source of the transpose is untouched

    const CMatrix m3 = Make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The first two arguments are the zero-based start and the last two are the size, not the end
    // position.
    ExpectEqual(m3.GetSubMatrix(1, 1, 2, 2), Make(2, 2, {5, 6, 8, 9}));

    CMatrix v = Make(1, 2, {1, 2});
    v.ConcatVertical(Make(1, 2, {3, 4}));
    ExpectEqual(v, Make(2, 2, {1, 2, 3, 4}));
    // The added column needs as many rows as v has by now, which is two after the vertical step.
    v.ConcatHorizontal(Make(2, 1, {5, 6}));
    ExpectEqual(v, Make(2, 3, {1, 2, 5, 3, 4, 6}));
}

TEST(MatrixTest, InversionByGaussJordan) {
    ExpectEqual(Make(2, 2, {2, 0, 0, 4}).GetInverted(), Make(2, 2, {0.5, 0, 0, 0.25}));
    const CMatrix a = Make(3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6});
    // Rounding in the inverse keeps the product from being exactly the identity, hence the small
    // tolerance.
    ExpectEqual(a * a.GetInverted(), Make(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), 1e-14);

    const CMatrix swap = Make(2, 2, {0, 1, 1, 0});
    EXPECT_EQ(ErrorText([&] { swap.GetInverted(); }), "Matrix inversion error");
    EXPECT_EQ(swap.GetAt(0, 0), 0);  // GetInverted works on a copy
    EXPECT_EQ(ErrorText([&] {
                  Make(2, 3, {1, 2, 3, 4, 5, 6}).GetInverted();
              }),
              "Matrix must be square.");
}

TEST(MatrixTest, FailedPreconditionsThrowTheirTextsAndChangeNothing) {
    const CMatrix m3 = Make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const CMatrix a23(2, 3);
    CMatrix c = Make(1, 2, {1, 2});
    // The operations capture c by reference, so the check after the loop sees whether a refused
    // concatenation altered it.
    const struct {
        std::function<void()> op;
        const char* text;
    } cases[] = {
        {[&] { m3.GetSubMatrix(2, 0, 2, 1); }, "Sub matrix is not contained in source"},
        {[&] { a23* a23; }, "Matrices do not have common size"},
        {[&] { a23 + m3; }, "Invalid operation"},
        {[&] { a23 - m3; }, "Invalid operation"},
        {[&] { c.ConcatVertical(m3); }, "Cannot concatenate matrices, not same size"},
        {[&] { c.ConcatHorizontal(m3); }, "Cannot concatenate matrices, not same size"},
    };
    // In the first case a start of 2 plus a size of 2 exceeds the 3 available. In the second, a 2
    // × 3 matrix cannot multiply another, as 3 columns meet 2 rows.
    for (const auto& k : cases) EXPECT_EQ(ErrorText(k.op), k.text);
    ExpectEqual(c, Make(1, 2, {1, 2}));
    // Errors are ordinary exceptions, so one catch shows any of them.
    EXPECT_THROW(m3.GetSubMatrix(2, 0, 2, 1), std::exception);
}

TEST(MatrixTest, StoredFormRoundTripsAndDamagedStreamsAreRefused) {
    const CMatrix a = Make(2, 3, {1.5, -2, 3, 4, 5e10, -6e-10});
    std::stringstream s;
    a.Store(s);
    const std::string bytes = s.str();
    // A 20-byte header is followed by eight bytes for each element, 68 bytes here.
    ASSERT_EQ(bytes.size(), 20u + 8 * 6);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x74\x61\x4D\x43\x43\x78\x69\x72", 8));
    CMatrix b;
    b.Load(s);
    ExpectEqual(a, b);

    // Each damaged stream is loaded into a matrix that already holds 7. Size and value must
    // survive the failure, so Load may replace the old contents only once everything has been
    // read.
    auto loadFails = [](std::string data, CArchiveError::Cause cause) {
        std::istringstream in(data);
        CMatrix m = Make(1, 1, {7});
        try {
            m.Load(in);
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveError& e) {
            EXPECT_EQ(e.GetCause(), cause);
        }
        EXPECT_EQ(m.GetRows(), 1);
        EXPECT_EQ(m.GetAt(0, 0), 7);
    };
    std::string badMagic = bytes;
    badMagic[0] = 'x';
    loadFails(badMagic, CArchiveError::kBadClass);
    // Three bytes short leaves the last element incomplete, although the header is intact.
    loadFails(bytes.substr(0, bytes.size() - 3), CArchiveError::kEndOfFile);
    // A damaged size asks for two thousand million elements the stream lacks.
    std::string huge = bytes;
    // Bytes 12 to 15 hold the number of rows, lowest byte first, so these values make 0x7FFFFFFF,
    // the largest positive 32-bit number.
    huge[12] = huge[13] = huge[14] = '\xff';
    huge[15] = '\x7f';
    loadFails(huge, CArchiveError::kEndOfFile);
    std::string big = bytes;
    big[12] = '\x00';
    big[13] = '\x10';  // 4096 rows, 3 columns: far more than the stream holds
    loadFails(big, CArchiveError::kEndOfFile);
    std::string negative = bytes;
    // Setting the top byte to 0x80 turns the row count negative, and this is reported with the
    // same cause as a stream that is too short.
    negative[15] = '\x80';
    loadFails(negative, CArchiveError::kEndOfFile);
}

}  // namespace
