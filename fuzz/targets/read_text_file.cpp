// A whole text file as the editor opens it (ReadTextFile), held against the
// line reader on the same bytes: the same text, encoding and line ends,
// whatever the file holds (bad GB18030 sequences, lone CRs, no last line end).
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/TextFile.h"

VEMO_FUZZ_TARGET(read_text_file) {
    const std::string path = workspace.WriteInput("net.txt", input);
    vemo::TextFileText file;
    vemo::CTextReader reader;
    if (!vemo::ReadTextFile(path, file) || !reader.Open(path)) return;
    const std::vector<std::string>& lines = reader.Lines();
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    const bool finalNewline = !input.empty() && input.back() == '\n';
    if (finalNewline && !lines.empty()) joined += '\n';
    if (joined == file.text && reader.Encoding() == file.encoding && reader.CrLf() == file.crlf &&
        finalNewline == file.finalNewline)
        return;
    std::fprintf(stderr, "the editor's reading differs from the line reader's\n");
    std::abort();
}
