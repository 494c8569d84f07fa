#include "platform/FixedDecimals.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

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
// 128-bit division. Below 2^52 the product's whole part is its truncation.
uint64_t RoundedProduct(double value, uint64_t scale) {
    const double product = std::fabs(value) * static_cast<double>(scale);
    if (product < 0x1p52) {
        const uint64_t whole = static_cast<uint64_t>(product);
        const double fraction = product - static_cast<double>(whole);  // exact
        if (fraction != 0.5) return whole + (fraction > 0.5 ? 1 : 0);
    }
    return ScaledRounded(value, scale);
}

// |value| at or above kLimit[decimals] is handed back: its scaled value
// would reach 10^18.
constexpr std::array<double, kMaxDecimals + 1> kLimit = [] {
    std::array<double, kMaxDecimals + 1> limit{};
    for (int d = 0; d <= kMaxDecimals; ++d) limit[d] = 1e18 / static_cast<double>(kPow10[d]);
    return limit;
}();

// "00" to "99", two digits written by one copy.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The D digits of fraction (below 10^D, leading zeros kept) written to end
// at end, two at a time; returns where they start.
template <int D>
char* WriteDecimalsBefore(char* end, uint64_t fraction) {
    for (int k = 0; k < D / 2; ++k) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[2 * (fraction % 100)], 2);
        fraction /= 100;
    }
    if constexpr (D % 2) *--end = static_cast<char>('0' + fraction);
    return end;
}

// FormatFixedDecimals with D decimals: the split at the point and the loop
// over the decimals are fixed by D, the branches few.
template <int D>
char* FormatWith(char* out, double value) {
    constexpr uint64_t kScale = kPow10[D];
    if (!(std::fabs(value) < kLimit[D])) return nullptr;
    const uint64_t scaled = RoundedProduct(value, kScale);
    uint64_t whole = scaled / kScale, fraction = scaled % kScale;
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, p + 20, whole).ptr;
    if constexpr (D == 0) {
        return p;
    } else {
        *p++ = '.';
        WriteDecimalsBefore<D>(p + D, fraction);
        return p + D;
    }
}

// 10^n for n up to 19: the whole part takes more than n digits from it on.
constexpr std::array<uint64_t, 20> kWholeLimit = [] {
    std::array<uint64_t, 20> limit{};
    uint64_t p = 1;
    for (uint64_t& l : limit) l = p, p *= 10;
    return limit;
}();

// FormatFixedDecimalsInWidth with D decimals, written from the last digit
// back.
template <int D>
bool InWidthWith(char* out, int width, double value) {
    constexpr uint64_t kScale = kPow10[D];
    if (!(std::fabs(value) < kLimit[D])) return false;
    const bool negative = std::signbit(value);
    const int wholeRoom = width - D - (D > 0) - negative;
    if (wholeRoom < 1) return false;
    const uint64_t scaled = RoundedProduct(value, kScale);
    uint64_t whole = scaled / kScale, fraction = scaled % kScale;
    if (static_cast<size_t>(wholeRoom) < kWholeLimit.size() && whole >= kWholeLimit[wholeRoom])
        return false;
    std::memset(out, ' ', kWidthRoom);
    char* p = out + width;
    if constexpr (D > 0) {
        p = WriteDecimalsBefore<D>(p, fraction);
        *--p = '.';
    }
    while (whole >= 100) {
        p -= 2;
        std::memcpy(p, &kDigitPairs[2 * (whole % 100)], 2);
        whole /= 100;
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, &kDigitPairs[2 * whole], 2);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (negative) *--p = '-';
    return true;
}

template <int... D>
constexpr std::array<bool (*)(char*, int, double), sizeof...(D)> MakeInWidth(
    std::integer_sequence<int, D...>) {
    return {&InWidthWith<D>...};
}

constexpr auto kInWidth = MakeInWidth(std::make_integer_sequence<int, kMaxDecimals + 1>());

template <int... D>
constexpr std::array<char* (*)(char*, double), sizeof...(D)> MakeFormatters(
    std::integer_sequence<int, D...>) {
    return {&FormatWith<D>...};
}

constexpr auto kFormatters = MakeFormatters(std::make_integer_sequence<int, kMaxDecimals + 1>());

}  // namespace

char* FormatFixedDecimals(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > kMaxDecimals) return nullptr;
    return kFormatters[decimals](out, value);
}

bool FormatFixedDecimalsInWidth(char* out, int width, double value, int decimals) {
    if (decimals < 0 || decimals > kMaxDecimals || width > kWidthRoom) return false;
    return kInWidth[decimals](out, width, value);
}

}  // namespace vemo
