/*
 * Turns a route text file into lists of point indices, one route for each call of Next. The
 * constructor indexes the point names once, and Open must succeed before the first Next. Next
 * takes a header through ReadHeader, then reads lines as point names until a line with a comma
 * shows that another route begins. Bad text is shown to the user with its line number and ends the
 * call with false, the same value as the end of the file.
 */
#include "vemowin/tools/closure/RouteFileReader.h"

#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"

namespace {

constexpr const char* kFullWidthComma = "\xEF\xBC\x8C";  // "，"

std::string FullWidthCommasToAscii(std::string line) {
    // Each pass shortens the line by two bytes and leaves one such comma fewer, so the loop ends.
    for (size_t at; (at = line.find(kFullWidthComma)) != std::string::npos;)
        line.replace(at, 3, ",");
    return line;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

RouteFileReader::RouteFileReader(const std::vector<std::string>& names, int count,
                                 std::string headerCaption)
    : m_headerCaption(std::move(headerCaption)) {
    // A name given twice resolves to its first point.
    for (int i = 0; i < count && i < static_cast<int>(names.size()); ++i)
        m_index.emplace(names[static_cast<size_t>(i)], i);
}

bool RouteFileReader::Open(const std::string& path) {
    return m_file.Open(path);
}

bool RouteFileReader::ReadHeader(ClosureRoute& route) {
    std::string line;
    do {
        if (!m_file.ReadLine(line)) return false;
    } while (vemo::IsBlankLine(line));
    vemo::CLineScanner scan(vemo::CommasToBlanks(line));
    std::string word;
    bool ok = scan.Int(route.number) && scan.Word(word);
    word = LowerAscii(word);
    // "3,DX" is scanned as "3 DX" and gives number 3, kind 1; a missing number or any other word
    // gives 0, which is reported below.
    route.kind = !ok ? 0 : word == "dx" ? 1 : word == "dbx" ? 2 : 0;
    if (route.kind != 0) return true;
    vemo::ShowMessage(vemo::FormatText("第%d行线路标志非法!", m_file.LineNumber()),
                      m_headerCaption);
    return false;
}

bool RouteFileReader::Next(ClosureRoute& route) {
    route.points.clear();
    if (!ReadHeader(route)) return false;
    std::string line;
    // start holds the offset of the line about to be read, so that a header met here can be given
    // back to the next call.
    for (size_t start = m_file.Tell(); m_file.ReadLine(line); start = m_file.Tell()) {
        if (vemo::IsBlankLine(line)) continue;
        line = FullWidthCommasToAscii(line);
        if (line.find(',') != std::string::npos) {  // the next route's header
            m_file.Seek(start);
            break;
        }
        // Names are compared as the readers store them: trimmed, ASCII upper case.
        std::string name = vemo::ToUpperAscii(vemo::Trim(line));
        auto it = m_index.find(name);
        if (it == m_index.end()) {
            vemo::ShowMessage(
                vemo::FormatText("第%d行点%s不存在!", m_file.LineNumber(), line.c_str()), "Title");
            // Points gathered before the bad name are dropped, so the caller never sees half a
            // route.
            route.points.clear();
            return false;
        }
        route.points.push_back(it->second);
    }
    // A header with no names after it also gives true, with points empty.
    return true;
}
