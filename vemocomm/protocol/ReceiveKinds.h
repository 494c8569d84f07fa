// The kinds of data each receive dialog asks the field book for, in the order
// the dialog requests them, and how each dialog ends a text stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vemocomm/protocol/RecordLayouts.h"

namespace vemo::comm {

struct ReceiveKind {
    std::string label;         // the check box
    uint8_t command;           // the byte that asks the field book for the kind
    std::string dataSuffix;    // added to the base path: ".SDX", or "one.SZ0"
    std::string backupSuffix;  // "SDX.BAK", or "one.bak"
    RecordLayout layout;
    // Record kinds: the end of each stored line ("\n" in the binary files,
    // "\r\n" in the text files). Text kinds store the stream as it came.
    std::string lineEnd = "\n";
    // Raw observations: a receive into a file that already holds data leaves
    // out the 14 header records the file has.
    bool headerRule = false;
    // File-dialog pattern of the dialogs that name a file per kind ("*.XYZ").
    std::string browsePattern;
};

// How a text stream that ends with ETX is treated.
enum class TextEnd {
    ChecksumFollows,  // EOT or ETX, then the four checksum bytes
    EtxStops,         // ETX stops the kind without a checksum; EOT, then the checksum
};

struct ReceiveDialogSetup {
    std::string caption;
    std::vector<ReceiveKind> kinds;
    TextEnd textEnd = TextEnd::ChecksumFollows;
    // The stake-out dialog pauses between the command and the receiver rather
    // than after the receiver.
    bool pauseBeforeReceiver = false;
    // One file name for all kinds (typed or browsed) rather than one per kind
    // set by its check box.
    bool oneFileName = false;
    // The line counter starts again with every kind, so the header rule of a
    // raw-observation kind counts its own records only.
    bool lineCountPerKind = false;
    // Levelling observations: a third value beyond ±1e10 is stored as 0.
    bool levelling = false;
};

const ReceiveDialogSetup& ControlDataSetup();
const ReceiveDialogSetup& LevelDataSetup();
const ReceiveDialogSetup& DetailDataSetup();
const ReceiveDialogSetup& StakeoutDataSetup();
const ReceiveDialogSetup& PierDataSetup();
const ReceiveDialogSetup& RoadDataSetup();

// The chosen path up to the first '.' of its file-name part (the folders may
// hold dots of their own); the whole path when the name holds none.
std::string ReceiveBasePath(const std::string& path);

}  // namespace vemo::comm
