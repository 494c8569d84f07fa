// The records the link program sends to the field book, built from the lines
// of a coordinate or observation file, and the sum that closes a send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemo::comm {

enum class SendRecordKind {
    KnownPoint,     // 32 bytes: name, three values
    Observation,    // 33 bytes: code, name, three values
    StakeoutPoint,  // 93 bytes: name, second text, three values, six zeros
};

size_t SendRecordSize(SendRecordKind kind);

// The fields of a line: a line with commas is split at every comma (empty
// fields kept, blanks around each field dropped), any other line at runs of
// blanks and tabs. A trailing carriage return is no part of the line.
std::vector<std::string> SplitSendFields(const std::string& line);

// The record for one line, zero-filled and then filled from the line; nullopt
// when the line lacks a field or a value is no number.
std::optional<std::vector<uint8_t>> BuildSendRecord(SendRecordKind kind, const std::string& line);

// The sum the field book checks: every byte sent, taken as a signed 8-bit
// value, added and kept to 31 bits. Computed without signed overflow.
inline uint32_t AddSent(uint32_t sum, uint8_t byte) {
    return (sum + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)))) &
           0x7FFFFFFFu;
}

// The four trailer bytes of the sum plus the end mark's constant (510 after
// the records' 0xFF 0xFF, 4 after a text's EOT), least significant first; the
// addition is not kept to 31 bits.
std::vector<uint8_t> SendTrailer(uint32_t sum, uint32_t constant);

}  // namespace vemo::comm
