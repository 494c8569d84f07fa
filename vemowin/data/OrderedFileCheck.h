// Whether the file under an ordered copy's name is one the ordering wrote.
// The ordered copy goes beside the input under the input's name without its
// extension, where the user may keep a file of their own (a note named
// "plane" beside "plane.IN2"). The ordering replaces only a file that reads,
// line for line, the way it writes its files; before any other it asks.
//
// Its files are known by their shape, not by a mark, since the format holds
// none: every line ends in CR LF, its fields are parted by commas exactly as
// the ordering prints them, and the lines come in the order the ordering
// writes them (precision records, known points, then the stations or
// sections). A file of the user's in that very shape is a copy of an ordered
// file, which ordering again would write the same way.
#pragma once

#include <string>
#include <string_view>

// The text (the beginning of a file, whole lines) has the shape of an
// ordered plane, respectively levelling, observation file.
bool IsOrderedPlaneText(std::string_view text);
bool IsOrderedLevelText(std::string_view text);

// True when the ordered copy may be written to path: nothing stands there,
// a folder does (the write then says why it fails), the file there has the
// shape isOrdered looks for, or the user agrees to replace it (asked with
// Yes/No, No by default).
bool MayWriteOrderedFile(const std::string& path, bool (*isOrdered)(std::string_view));
