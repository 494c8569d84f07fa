/*
 * Turns one text line into the fixed-size binary record of its kind, and a finished sum into the
 * bytes that close a send. BuildSendRecord splits the line with SplitSendFields, copies names in
 * with PutText and the three numbers with PutValues, which parses each field through Number. A
 * line with too few fields or an unreadable number gives nullopt; fields beyond the needed ones
 * are ignored.
 */
#include "vemocomm/protocol/SendRecords.h"

#include <charconv>
#include <cstring>

#include "vemocomm/protocol/RecordLayouts.h"

namespace vemo::comm {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string TrimBlanks(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The whole field has to be the number: 12.5 is taken, 12.5m is not, because ptr stops at the m.
// from_chars accepts no leading plus sign, so one is stepped over first.
std::optional<double> Number(const std::string& field) {
    double value = 0;
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

// Copies the text into its field; a shorter text leaves the zero fill after it.
void PutText(uint8_t* field, size_t size, const std::string& text) {
    // A text of size bytes or more is cut by bytes and fills the field with no zero after it, so
    // an 8-byte name has no terminator.
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

// Values at the given offsets from three fields; false when one is no number.
bool PutValues(uint8_t* record, const std::vector<std::string>& fields, size_t first,
               const size_t (&offsets)[3]) {
    // Reads fields[first] to fields[first + 2] unchecked; the caller must have tested the count,
    // at least 4 for first 1 and 5 for first 2.
    for (int i = 0; i < 3; ++i) {
        auto value = Number(fields[first + i]);
        if (!value) return false;
        PutLeDouble(record + offsets[i], *value);
    }
    return true;
}

}  // namespace

size_t SendRecordSize(SendRecordKind kind) {
    switch (kind) {
        case SendRecordKind::KnownPoint:
            return 32;
        case SendRecordKind::Observation:
            return 33;
        case SendRecordKind::StakeoutPoint:
            return 93;
    }
    return 0;
}

std::vector<std::string> SplitSendFields(const std::string& raw) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    if (line.find(',') != std::string::npos) {
        size_t start = 0;
        for (;;) {
            size_t comma = line.find(',', start);
            // With no comma left, substr clamps the huge length to the rest of the line, so a,,b
            // gives three fields and a trailing comma a last empty one.
            fields.push_back(TrimBlanks(line.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return fields;
    }
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::optional<std::vector<uint8_t>> BuildSendRecord(SendRecordKind kind, const std::string& line) {
    std::vector<uint8_t> record(SendRecordSize(kind), 0);
    switch (kind) {
        case SendRecordKind::KnownPoint: {
            auto fields = SplitSendFields(line);
            if (fields.size() < 4) return std::nullopt;
            PutText(record.data(), 8, fields[0]);
            if (!PutValues(record.data(), fields, 1, {8, 16, 24})) return std::nullopt;
            return record;
        }
        case SendRecordKind::Observation: {
            // The code is the line's very first character; the fields follow it
            // (after its own comma when the line has one).
            if (line.empty()) return std::nullopt;
            // For 1,P1,10,20,30 the rest is ,P1,10,20,30; its leading comma, if left, would make
            // an empty first field and push the name in among the values.
            std::string rest = line.substr(1);
            size_t firstField = rest.find_first_not_of(" \t");
            if (firstField != std::string::npos && rest[firstField] == ',')
                rest.erase(0, firstField + 1);
            auto fields = SplitSendFields(rest);
            if (fields.size() < 4) return std::nullopt;
            // The code is stored as its character byte, 1 as 0x31, except that a minus sign
            // becomes 0.
            record[0] = line[0] == '-' ? 0 : static_cast<uint8_t>(line[0]);
            PutText(record.data() + 1, 8, fields[0]);
            if (!PutValues(record.data(), fields, 1, {9, 17, 25})) return std::nullopt;
            return record;
        }
        case SendRecordKind::StakeoutPoint: {
            auto fields = SplitSendFields(line);
            if (fields.size() < 5) return std::nullopt;
            PutText(record.data(), 8, fields[0]);
            PutText(record.data() + 8, 13, fields[1]);
            // Values 4 to 9 stay 0.0 (all-zero bytes).
            if (!PutValues(record.data(), fields, 2, {21, 29, 37})) return std::nullopt;
            return record;
        }
    }
    return std::nullopt;
}

std::vector<uint8_t> SendTrailer(uint32_t sum, uint32_t constant) {
    // Adding 4 to a sum of 0x7FFFFFFF gives 0x80000003, sent as 03 00 00 80.
    uint32_t total = sum + constant;
    return {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8),
            static_cast<uint8_t>(total >> 16), static_cast<uint8_t>(total >> 24)};
}

}  // namespace vemo::comm
