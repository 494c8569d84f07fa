// The binary records the field book sends, and the lines the link program
// makes of them: the line stored in the data file and the line shown in the
// dialog. Names and texts are stored as the field book sends their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo::comm {

enum class RecordLayout {
    KnownPoint,     // 32 bytes: name, three doubles
    Observation,    // 33 bytes: code, name, three doubles
    DetailPoint,    // 22 bytes: int16 number, two doubles, a float
    Intersection,   // 28 bytes: int16, two doubles, two floats, int16
    PointCode,      // 22 bytes: int16 number, 20-byte code text
    StakeoutPoint,  // 93 bytes: name, second text, nine doubles
    Pier,           // 79 bytes: int16 number, 13-byte name, eight doubles
    Text,           // a text stream, not records
};

// Size of one record in bytes (0 for text).
size_t RecordSize(RecordLayout layout);

// What a received record means for the transfer.
enum class RecordVerdict {
    Accept,         // counted, shown, stored and acknowledged
    PassOver,       // an observation with a code the program does not keep
    End,            // the end record: the checksum follows
    Stop,           // the stop record: the kind ends, nothing is kept
    StopKeepCount,  // as Stop, but the line counter is left as it is
    Bad,            // a value is no number (NaN or infinite): never shown nor stored
};

// Levelling observations: a third value beyond ±1e10 is stored as 0.0, so
// an infinite one there is no bad record.
RecordVerdict ClassifyRecord(RecordLayout layout, const uint8_t* record, bool levelling);

// The record as the data file stores it: a formatted line ending in lineEnd,
// or for pier records the record's own bytes. Only for records
// ClassifyRecord accepted, whose values are all finite.
std::string RecordFileLine(RecordLayout layout, const uint8_t* record, const char* lineEnd,
                           bool levelling);
// The display line, numbered with lineCount (bytes as received, GB18030).
std::string RecordDisplayLine(RecordLayout layout, const uint8_t* record, int lineCount,
                              bool levelling);

// Little-endian fields.
double LeDouble(const uint8_t* p);
float LeFloat(const uint8_t* p);
int16_t LeInt16(const uint8_t* p);
void PutLeDouble(uint8_t* p, double value);
// Characters up to the first zero byte or the end of the field.
std::string FieldText(const uint8_t* p, size_t size);

}  // namespace vemo::comm
