/*
 * Decodes the field book's fixed-size binary records, judges them and prints them as file lines
 * and display lines. A caller reads RecordSize bytes, passes them to ClassifyRecord, and formats
 * the record only when the verdict is Accept. The same byte offsets appear in the size table, the
 * marker test, the finite test and both formatters, so a layout change has to be made in all of
 * them. Numbers are assembled byte by byte, so neither the host's byte order nor the buffer's
 * alignment matters.
 */
#include "vemocomm/protocol/RecordLayouts.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <cstdarg>
#include <cstdio>

namespace vemo::comm {

namespace {

// The end and stop values of the record kinds, compared exactly.
constexpr double kEndValue7 = -9999999.0;
constexpr double kEndValue8 = -99999999.0;
// Whole numbers below 2^24 are exact in a float, so the decoded value can be compared with ==.
constexpr float kDetailEnd = -99999.0f;
constexpr double kEndValue6 = -999999.0;
constexpr double kStopValue6 = -888888.0;

// A zero code is printed as '-', because %c would otherwise put a NUL byte into the line.
char ObservationCode(const uint8_t* record) {
    return record[0] == 0 ? '-' : static_cast<char>(record[0]);
}

bool KeptObservationCode(uint8_t code) {
    return code == '0' || code == '!' || code == '@' || code == '#' || code == 0;
}

// In levelling, 3e12 becomes 0, and so does infinity. NaN fails the comparison and comes through
// unchanged, for the finite test to catch.
double ObservationValue3(const uint8_t* record, bool levelling) {
    double v3 = LeDouble(record + 25);
    return levelling && std::fabs(v3) > 1e10 ? 0.0 : v3;
}

// firstDouble is a byte offset and the values lie 8 bytes apart: offset 8 with 3 doubles checks 8,
// 16 and 24.
bool AllFinite(const uint8_t* record, size_t firstDouble, int doubles) {
    for (int i = 0; i < doubles; ++i)
        if (!std::isfinite(LeDouble(record + firstDouble + 8 * i))) return false;
    return true;
}

// Field-book memory that was never written, or a garbled line, decodes to NaN
// or infinity; such a record is no measurement, so it must not reach a file.
bool FiniteValues(RecordLayout layout, const uint8_t* r, bool levelling) {
    switch (layout) {
        case RecordLayout::KnownPoint:
            return AllFinite(r, 8, 3);
        case RecordLayout::Observation:
            // The third value is tested as it will be stored, so an infinity that levelling turns
            // into 0 does not make the record bad.
            return AllFinite(r, 9, 2) && std::isfinite(ObservationValue3(r, levelling));
        case RecordLayout::DetailPoint:
            return AllFinite(r, 2, 2) && std::isfinite(LeFloat(r + 18));
        case RecordLayout::Intersection:
            return AllFinite(r, 2, 2) && std::isfinite(LeFloat(r + 18)) &&
                   std::isfinite(LeFloat(r + 22));
        case RecordLayout::StakeoutPoint:
            return AllFinite(r, 21, 9);
        case RecordLayout::Pier:
            return AllFinite(r, 15, 8);
        case RecordLayout::PointCode:
        case RecordLayout::Text:
            break;
    }
    return true;
}

RecordVerdict Marker(RecordLayout layout, const uint8_t* r) {
    switch (layout) {
        case RecordLayout::KnownPoint:
            // The last of the three coordinates carries the end value.
            return LeDouble(r + 24) == kEndValue7 ? RecordVerdict::End : RecordVerdict::Accept;
        case RecordLayout::Observation:
            // The levelling clamp never touches the end value, so it is left out here.
            if (LeDouble(r + 25) == kEndValue7) return RecordVerdict::End;
            // The end value is tested before the code, so an end record counts whatever its code
            // is; other records with an unlisted code are passed over.
            return KeptObservationCode(r[0]) ? RecordVerdict::Accept : RecordVerdict::PassOver;
        case RecordLayout::DetailPoint:
            return LeFloat(r + 18) == kDetailEnd ? RecordVerdict::End : RecordVerdict::Accept;
        case RecordLayout::Intersection: {
            double v1 = LeDouble(r + 2);
            if (v1 == kEndValue6) return RecordVerdict::End;
            // This stop keeps the line count, unlike the stops of the other layouts.
            return v1 == kStopValue6 ? RecordVerdict::StopKeepCount : RecordVerdict::Accept;
        }
        case RecordLayout::PointCode: {
            int16_t number = LeInt16(r);
            if (number == -9999) return RecordVerdict::End;
            return number == -8888 ? RecordVerdict::Stop : RecordVerdict::Accept;
        }
        case RecordLayout::StakeoutPoint: {
            double v9 = LeDouble(r + 85);
            // The ninth value, at 21 + 8 * 8 = 85, decides. Here -9999999 means stop, although the
            // same number ends KnownPoint and Observation records; the end has one more 9.
            if (v9 == kEndValue7) return RecordVerdict::Stop;
            return v9 == kEndValue8 ? RecordVerdict::End : RecordVerdict::Accept;
        }
        case RecordLayout::Pier: {
            // The eighth value, at 15 + 7 * 8 = 71, is the marker.
            double v8 = LeDouble(r + 71);
            if (v8 == kStopValue6) return RecordVerdict::Stop;
            return v8 == kEndValue6 ? RecordVerdict::End : RecordVerdict::Accept;
        }
        case RecordLayout::Text:
            break;
    }
    return RecordVerdict::Accept;
}

// The names arrive as GB18030 bytes and are stored as they came, so the C
// library's byte widths are the GB18030 widths the columns count; the UTF-8
// formatter of the text writers would have to decode and re-encode them.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    // The sizing pass uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    // A garbled value can print as hundreds of digits: size the text first.
    int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text(n > 0 ? n : 0, '\0');
    // The extra byte is the closing NUL, which lands on the string's own terminator.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return text;
}

}  // namespace

double LeDouble(const uint8_t* p) {
    uint64_t bits = 0;
    // Starts at the highest byte, so the first byte ends up lowest. Six zero bytes followed by F0
    // 3F give 0x3FF0000000000000, which is 1.0.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

float LeFloat(const uint8_t* p) {
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | p[i];
    return std::bit_cast<float>(bits);
}

int16_t LeInt16(const uint8_t* p) {
    // The cast restores the sign: F1 D8 gives 0xD8F1, or 55537, which becomes -9999.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

void PutLeDouble(uint8_t* p, double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    // The inverse of LeDouble; p must have room for 8 bytes.
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

std::string FieldText(const uint8_t* p, size_t size) {
    const char* text = reinterpret_cast<const char*>(p);
    // A name that fills its field has no NUL, so the length is capped at size. In an 8-byte field,
    // "K12" followed by NULs gives "K12".
    return std::string(text, ::strnlen(text, size));
}

size_t RecordSize(RecordLayout layout) {
    // Each size is the sum of its fields: KnownPoint 8 + 3 * 8, Observation 1 + 8 + 3 * 8,
    // DetailPoint 2 + 2 * 8 + 4, Intersection 2 + 2 * 8 + 2 * 4 + 2, PointCode 2 + 20,
    // StakeoutPoint 8 + 13 + 9 * 8, Pier 2 + 13 + 8 * 8. The caller's read loop depends on them,
    // since one byte too many or too few would shift every record after it.
    switch (layout) {
        case RecordLayout::KnownPoint:
            return 32;
        case RecordLayout::Observation:
            return 33;
        case RecordLayout::DetailPoint:
            return 22;
        case RecordLayout::Intersection:
            return 28;
        case RecordLayout::PointCode:
            return 22;
        case RecordLayout::StakeoutPoint:
            return 93;
        case RecordLayout::Pier:
            return 79;
        case RecordLayout::Text:
            // Text has no fixed size; it is read byte by byte up to its end marker.
            return 0;
    }
    return 0;
}

RecordVerdict ClassifyRecord(RecordLayout layout, const uint8_t* r, bool levelling) {
    // The markers are finite, so a record that carries one is never bad.
    const RecordVerdict verdict = Marker(layout, r);
    // Only a record about to be accepted is tested, so one that is passed over for its code is not
    // reported as bad even if it holds NaN.
    if (verdict == RecordVerdict::Accept && !FiniteValues(layout, r, levelling))
        return RecordVerdict::Bad;
    return verdict;
}

std::string RecordFileLine(RecordLayout layout, const uint8_t* r, const char* lineEnd,
                           bool levelling) {
    switch (layout) {
        case RecordLayout::KnownPoint:
            // Widths are minimums: 12.5 is padded to "    12.5000", while a value too long for its
            // column widens the line instead of being cut.
            return Format("%8s,%11.4lf,%11.4lf,%11.4lf%s", FieldText(r, 8).c_str(), LeDouble(r + 8),
                          LeDouble(r + 16), LeDouble(r + 24), lineEnd);
        case RecordLayout::Observation:
            return Format("%c,%8s, %11.5lf,%12.5lf,%12.5lf%s", ObservationCode(r),
                          FieldText(r + 1, 8).c_str(), LeDouble(r + 9), LeDouble(r + 17),
                          ObservationValue3(r, levelling), lineEnd);
        case RecordLayout::DetailPoint:
            return Format("%5d, %10.4lf,%10.4lf,%10.4lf%s", LeInt16(r), LeDouble(r + 2),
                          LeDouble(r + 10), double(LeFloat(r + 18)), lineEnd);
        case RecordLayout::Intersection:
            return Format("%5d, %10.4lf, %10.4lf, %10.4f, %10.4f, %5d%s", LeInt16(r),
                          LeDouble(r + 2), LeDouble(r + 10), double(LeFloat(r + 18)),
                          double(LeFloat(r + 22)), LeInt16(r + 26), lineEnd);
        case RecordLayout::PointCode:
            return Format("%5d, %20s%s", LeInt16(r), FieldText(r + 2, 20).c_str(), lineEnd);
        case RecordLayout::StakeoutPoint: {
            std::string line =
                Format("%8s,%13s", FieldText(r, 8).c_str(), FieldText(r + 8, 13).c_str());
            for (int i = 0; i < 9; ++i) line += Format(",%10.4lf", LeDouble(r + 21 + 8 * i));
            return line + lineEnd;
        }
        case RecordLayout::Pier:
            // The record is stored raw, without lineEnd. The length is given because the binary
            // values can contain zero bytes, which would end a C string early.
            return std::string(reinterpret_cast<const char*>(r), 79);
        case RecordLayout::Text:
            break;
    }
    return {};
}

// n is the caller's running line number. Names stay in GB18030 here as well, so the text has to be
// decoded before it is shown.
std::string RecordDisplayLine(RecordLayout layout, const uint8_t* r, int n, bool levelling) {
    switch (layout) {
        case RecordLayout::KnownPoint:
            return Format("  %5d       %8s       %10.3lf      %10.3lf       %10.3lf", n,
                          FieldText(r, 8).c_str(), LeDouble(r + 8), LeDouble(r + 16),
                          LeDouble(r + 24));
        case RecordLayout::Observation:
            return Format("  %5d     %c     %8s       %10.4lf      %10.4lf       %10.4lf", n,
                          ObservationCode(r), FieldText(r + 1, 8).c_str(), LeDouble(r + 9),
                          LeDouble(r + 17), ObservationValue3(r, levelling));
        case RecordLayout::DetailPoint:
            return Format("  %5d           %5d       %10.4lf      %10.4lf       %10.4f", n,
                          LeInt16(r), LeDouble(r + 2), LeDouble(r + 10), double(LeFloat(r + 18)));
        case RecordLayout::Intersection:
            return Format("  %5d    %5d   %10.4lf   %10.4lf    %10.4f    %10.4f   %5d", n,
                          LeInt16(r), LeDouble(r + 2), LeDouble(r + 10), double(LeFloat(r + 18)),
                          double(LeFloat(r + 22)), LeInt16(r + 26));
        case RecordLayout::PointCode:
            return Format("  %5d    %5d    %20s", n, LeInt16(r), FieldText(r + 2, 20).c_str());
        case RecordLayout::StakeoutPoint:
            // Shows the first three of the nine values; the file line has them all.
            return Format("  %5d %8s %13s %10.4lf %10.4lf %10.4f", n, FieldText(r, 8).c_str(),
                          FieldText(r + 8, 13).c_str(), LeDouble(r + 21), LeDouble(r + 29),
                          LeDouble(r + 37));
        case RecordLayout::Pier: {
            std::string line = Format(" %5d %5d %13s", n, LeInt16(r), FieldText(r + 2, 13).c_str());
            // Shows seven of the eight values; the eighth is the one that Marker tests.
            for (int i = 0; i < 7; ++i) line += Format(" %10.4lf", LeDouble(r + 15 + 8 * i));
            return line;
        }
        case RecordLayout::Text:
            break;
    }
    return {};
}

}  // namespace vemo::comm
