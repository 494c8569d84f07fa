#include "platform/FixedDecimals.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vemo {
namespace {

constexpr int kMaxDecimals = 15;
constexpr uint64_t kPow10[kMaxDecimals + 1] = {1ULL,
                                               10ULL,
                                               100ULL,
                                               1000ULL,
                                               10000ULL,
                                               100000ULL,
                                               1000000ULL,
                                               10000000ULL,
                                               100000000ULL,
                                               1000000000ULL,
                                               10000000000ULL,
                                               100000000000ULL,
                                               1000000000000ULL,
                                               10000000000000ULL,
                                               100000000000000ULL,
                                               1000000000000000ULL};

// |value| · scale rounded half to even, for |value| · scale below 10^18.
// The double is m · 2^e exactly; m · scale < 2^53 · 2^50 fits 128 bits, so
// the quotient and the remainder of the shift are exact.
uint64_t ScaledRounded(double value, uint64_t scale) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int e = -1074;  // subnormal
    if (biased != 0) {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (e >= 0) return (m << e) * scale;
    const int shift = -e;
    const unsigned __int128 n = static_cast<unsigned __int128>(m) * scale;
    if (shift > 103) return 0;  // n < 2^103 ≤ half of 2^shift: rounds down
    const uint64_t q = static_cast<uint64_t>(n >> shift);
    const unsigned __int128 rest = n - (static_cast<unsigned __int128>(q) << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    return rest > half || (rest == half && (q & 1)) ? q + 1 : q;
}

// ScaledRounded, from the double product where that decides: rounding is
// monotonic and below 2^52 every half is a double, so a product above (below)
// n + 1/2 comes from an exact product above (below) it. Only a product that
// lands on the half itself needs the exact path; most figures skip its
// 128-bit division.
uint64_t RoundedProduct(double value, uint64_t scale) {
    const double product = std::fabs(value) * static_cast<double>(scale);
    if (product < 0x1p52) {
        const double whole = std::floor(product);
        const double fraction = product - whole;  // exact
        if (fraction != 0.5) return static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    }
    return ScaledRounded(value, scale);
}

}  // namespace

char* FormatFixedDecimals(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > kMaxDecimals) return nullptr;
    const uint64_t scale = kPow10[decimals];
    if (!(std::fabs(value) < 1e18 / static_cast<double>(scale))) return nullptr;
    uint64_t fraction = RoundedProduct(value, scale);
    const uint64_t whole = fraction / scale;
    fraction %= scale;
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, p + 20, whole).ptr;
    if (decimals == 0) return p;
    *p++ = '.';
    for (int k = decimals - 1; k >= 0; --k, fraction /= 10)
        p[k] = static_cast<char>('0' + fraction % 10);
    return p + decimals;
}

}  // namespace vemo
