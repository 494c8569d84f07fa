// Whether the file under an ordered copy's name is one the ordering wrote.
// The ordered copy goes beside the input under the input's name without its
// extension, where the user may keep a file of their own (a note named
// "plane" beside "plane.IN2", a list of point names). The ordering replaces
// only a file that is, from its first line to its last, built the way it
// builds its files; before any other it asks.
//
// Its files are known by their structure, not by a mark, since the format
// holds none. Every line ends alike (CR LF as written, or LF after a copy
// has converted them) and its fields are parted by commas exactly as the
// ordering prints them. A plane file holds the precision groups numbered
// 1, 2, ..., the known points, then station blocks: each station once, each
// with its observations, the known stations first in known-point order. A
// levelling file holds its precision records, the known heights, then the
// sections, those between two known points first. Names are upper-case as
// the readers hold them (the sections' ends excepted, kept as written). A
// file of the user's with all of this is a copy of an ordered file, which
// ordering again would write the same way.
#pragma once

#include <string>
#include <string_view>

enum class OrderedFileKind { kPlane, kLevel };

// The text (a whole file's bytes) is an ordered plane, respectively
// levelling, observation file.
bool IsOrderedPlaneText(std::string_view text);
bool IsOrderedLevelText(std::string_view text);

// True when the ordered copy may be written to path: nothing stands there,
// a folder does (the write then says why it fails), the file there is an
// ordered file of the kind, or the user agrees to replace it (asked with
// Yes/No, No by default). The file is read whole, a piece at a time.
bool MayWriteOrderedFile(const std::string& path, OrderedFileKind kind);
