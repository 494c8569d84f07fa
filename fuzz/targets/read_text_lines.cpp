// The editor's lines of a whole file (CTextLineIndex over the file's bytes,
// a GB18030 line decoded only when asked for), held against the lines of the
// whole file decoded at once: the same number of lines and the same text in
// each, whatever the file holds (bad, cut-off and four-byte GB18030
// sequences, U+2029, lone CRs, a byte-order mark over bad UTF-8); and the
// file's own bytes, kept to be saved as they came.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/TextLineIndex.h"

VEMO_FUZZ_TARGET(read_text_lines) {
    const std::string path = workspace.WriteInput("net.ou2", input);
    vemo::TextFileBytes file;
    if (!vemo::ReadTextFileBytes(path, file)) return;
    const vemo::CTextLineIndex byLine(file);
    const vemo::CTextLineIndex whole(vemo::DecodeText(input));
    bool same = byLine.Count() == whole.Count();
    for (int i = 0; same && i < whole.Count(); ++i)
        same = std::string(byLine.Utf8(i)) == whole.Utf8(i);
    if (!same) {
        std::fprintf(stderr, "a line read on its own differs from the whole file's decoding\n");
        std::abort();
    }
    if (byLine.FileBytes() != input) {
        std::fprintf(stderr, "the line index does not keep the file's bytes\n");
        std::abort();
    }
}
