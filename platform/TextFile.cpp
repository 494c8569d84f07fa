#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>  // memrchr
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/FileAttributes.h"
#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/ResultSet.h"
#include "platform/TempFiles.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// Large enough that writes are few, small enough to stay in the processor's
// cache and be reused for the whole file (a buffer as large as the file
// would be fresh memory, page after page).
constexpr size_t kPieceBytes = size_t{32} << 10;

// Pieces a file is read in: a bad line shows in the piece that holds it,
// and a large file still goes in a few reads.
constexpr size_t kReadPieceBytes = size_t{1} << 20;

// Follows a file's lines while its bytes arrive, to stop at the first bad
// one: longer than a limit, or holding a NUL byte. A line's length leaves
// out its line end (LF or CR LF), and for the first line a UTF-8 byte-order
// mark.
class CLineCheck {
public:
    explicit CLineCheck(size_t maxBytes) : m_max(maxBytes) {}
    // The bytes that follow those taken before; false once a line is bad.
    bool Take(std::string_view bytes);
    // The line taken ends here (the last line, which had no line end, at the
    // end of the file): false, and Bad, when it is too long.
    bool End() {
        m_bad = m_length - (m_lastCr ? 1 : 0) > m_max;
        return !m_bad;
    }
    // Whether a line was bad, and the number of the line taken last.
    bool Bad() const { return m_bad; }
    int Line() const { return static_cast<int>(std::min<size_t>(m_line, INT_MAX)); }

private:
    size_t m_max;
    size_t m_length = 0;  // bytes of the line so far
    bool m_lastCr = false;
    bool m_start = true;
    bool m_bad = false;
    size_t m_line = 1;
};

bool CLineCheck::Take(std::string_view bytes) {
    if (m_start && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    m_start = false;
    while (!bytes.empty()) {
        const size_t lf = bytes.find('\n');
        const size_t run = lf == std::string_view::npos ? bytes.size() : lf;
        if (std::memchr(bytes.data(), '\0', run)) return !(m_bad = true);
        if (run > 0) {
            m_length += run;
            m_lastCr = bytes[run - 1] == '\r';
        }
        if (lf == std::string_view::npos) {
            m_bad = m_length > m_max + 1;  // one more may be the CR of the line end
            return !m_bad;
        }
        if (!End()) return false;
        ++m_line;
        m_length = 0;
        m_lastCr = false;
        bytes.remove_prefix(lf + 1);
    }
    return true;
}

// Makes room in bytes for a piece more of a file of size bytes. The room
// grows by doubling, up to the file's size: a report of megabytes is copied
// about once on its way in, and a file far larger than its first bad line
// never takes more memory than the pieces read before it.
template <class Bytes>
void MakeRoom(Bytes& bytes, size_t piece, size_t size) {
    const size_t needed = bytes.size() + piece;
    if (needed <= bytes.capacity()) return;
    bytes.reserve(std::min(size, std::max({needed, 2 * bytes.capacity(), kReadPieceBytes})));
}

// Reads on into bytes, at most piece bytes more. The count of bytes read, 0
// at the end of the file, -1 on an error (EINTR is read again).
template <class Bytes>
ssize_t ReadPiece(int fd, Bytes& bytes, size_t piece) {
    const size_t had = bytes.size();
    bytes.resize(had + piece);
    ssize_t n;
    do {
        n = ::read(fd, bytes.data() + had, piece);
    } while (n < 0 && errno == EINTR);
    bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    return n;
}

// The bytes of a regular file as far as it reached when opened, read in
// pieces. With lines, reading stops at the first bad line, and that is a
// failure. Memory too short throws std::bad_alloc (the descriptor is closed
// and the bytes freed on the way).
template <class Bytes>
bool ReadBytes(const std::string& path, Bytes& bytes, CLineCheck* lines = nullptr) {
    bytes.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    const size_t size = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
    bool ok = true;
    while (ok && bytes.size() < size) {
        const size_t had = bytes.size();
        const size_t piece = std::min(size - had, kReadPieceBytes);
        MakeRoom(bytes, piece, size);
        const ssize_t n = ReadPiece(fd, bytes, piece);
        if (n <= 0) {
            ok = n == 0;  // a file cut short meanwhile ends where it was cut
            break;
        }
        if (lines) ok = lines->Take(std::string_view(bytes).substr(had));
    }
    if (ok && lines) ok = lines->End();
    if (!ok) Bytes().swap(bytes);  // the memory goes back at once
    return ok;
}

// The rule CTextReader::CrLf states: the first line end decides.
bool FirstLineEndIsCrLf(std::string_view text) {
    const size_t firstLf = text.find('\n');
    return firstLf == std::string_view::npos || (firstLf > 0 && text[firstLf - 1] == '\r');
}

// Makes text the file's lines, each without its line end, joined by '\n' and
// followed by one when the file's last line had a line break; that is the
// lines CTextReader gives, done in place.
void JoinLinesInPlace(std::string& text, bool finalNewline) {
    size_t out = 0, start = 0;
    bool anyLine = false;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        size_t length = stop - start;
        if (length > 0 && text[stop - 1] == '\r') --length;
        if (anyLine) text[out++] = '\n';
        std::memmove(text.data() + out, text.data() + start, length);
        out += length;
        anyLine = true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    text.resize(out);
    if (finalNewline && anyLine) text += '\n';
}

// Index of the line of text that holds a word printf writes for a value that
// is not finite; the first line when none does (the value was formatted
// into text that is not written as it stands).
size_t LineWithNonFinite(std::string_view text, std::string_view& line) {
    size_t at = FindNonFiniteWord(text);
    if (at == std::string_view::npos) at = 0;
    const size_t lineEnd = text.rfind('\n', at);
    const size_t start = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    line = text.substr(start, std::min(text.find('\n', at), text.size()) - start);
    return static_cast<size_t>(std::count(text.begin(), text.begin() + start, '\n'));
}

// The LFs in text, and whether it is all ASCII: sixteen bytes to a step, as
// every piece a writer takes is looked at once.
size_t CountLineEnds(std::string_view text, bool& ascii) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    constexpr size_t kStep = sizeof(Bytes);
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
    size_t count = 0, i = 0;
    uint64_t any = 0;
    // LFs per byte lane, summed before a lane could pass 255.
    auto addLanes = [&](const Bytes& lanes) {
        uint64_t half[2];
        std::memcpy(half, &lanes, sizeof half);
        for (uint64_t h : half) {
            const uint64_t pairs = (h & kEvenBytes) + ((h >> 8) & kEvenBytes);
            count += (pairs * 0x0001000100010001ULL) >> 48;
        }
    };
    const Bytes lf = Bytes{} + '\n';
    while (text.size() - i >= kStep) {
        Bytes lanes{}, seen{};
        for (int n = 0; n < 255 && text.size() - i >= kStep; ++n, i += kStep) {
            Bytes chunk;
            std::memcpy(&chunk, text.data() + i, kStep);
            seen |= chunk;
            lanes -= reinterpret_cast<Bytes>(chunk == lf);  // a match is all ones: -1
        }
        addLanes(lanes);
        uint64_t half[2];
        std::memcpy(half, &seen, sizeof half);
        any |= half[0] | half[1];
    }
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
        const uint64_t x = word ^ (kOnes * '\n');  // a zero byte where an LF stood
        const uint64_t nonZero = ((x & kLow7) + kLow7) | x;
        const uint64_t zeros = (~nonZero >> 7) & kOnes;  // 1 in each byte that was zero
        count += (zeros * kOnes) >> 56;
    }
    for (; i < text.size(); ++i) {
        any |= static_cast<unsigned char>(text[i]);
        count += text[i] == '\n';
    }
    ascii = (any & (kOnes << 7)) == 0;
    return count;
}

}  // namespace

bool CTextReader::Open(const std::string& path, size_t maxLineBytes) {
    m_path = path;
    m_text.clear();
    m_starts.clear();
    m_next = 0;
    m_linesMade = false;
    TextFileBytes file;
    const bool read = ReadTextFileBytes(path, file, maxLineBytes);
    m_badLine = file.badLine;
    if (!read) return false;
    m_encoding = file.encoding;
    m_crlf = file.crlf;
    m_text = DecodedText(file);
    IndexLines();
    return true;
}

void CTextReader::OpenText(std::string_view text) {
    m_text.assign(text);
    m_next = 0;
    m_badLine = 0;
    m_linesMade = false;
    m_crlf = FirstLineEndIsCrLf(m_text);
    IndexLines();
}

void CTextReader::IndexLines() {
    m_starts.clear();
    const size_t size = m_text.size();
    if (size == 0) return;
    m_starts.reserve(static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 2);
    m_starts.push_back(0);
    const char* text = m_text.data();
    for (size_t at = 0;;) {
        const void* lf = std::memchr(text + at, '\n', size - at);
        if (!lf) {
            m_starts.push_back(size + 1);  // a last line without a line end
            break;
        }
        at = static_cast<size_t>(static_cast<const char*>(lf) - text) + 1;
        m_starts.push_back(at);
        if (at == size) break;  // nothing follows the last LF
    }
}

std::string_view CTextReader::Line(size_t index) const {
    const size_t start = m_starts[index], stop = m_starts[index + 1] - 1;
    std::string_view line(m_text.data() + start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

const std::vector<std::string>& CTextReader::Lines() const {
    if (!m_linesMade) {
        m_lines.clear();
        m_lines.reserve(LineCount());
        for (size_t i = 0; i < LineCount(); ++i) m_lines.emplace_back(Line(i));
        m_linesMade = true;
    }
    return m_lines;
}

bool CTextReader::ReadLine(std::string_view& line) {
    if (m_next >= LineCount()) return false;
    line = Line(m_next++);
    return true;
}

bool CTextReader::ReadLine(std::string& line) {
    std::string_view view;
    if (!ReadLine(view)) return false;
    line.assign(view);
    return true;
}

bool CTextReader::ReadDataLine(std::string& line) {
    std::string_view view;
    while (ReadLine(view)) {
        if (IsBlankLine(view)) continue;
        // BlankCommas fills line itself when there are commas to blank.
        if (BlankCommas(view, line).data() == view.data()) line.assign(view);
        return true;
    }
    return false;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxLineBytes,
                   int* badLine) {
    CTextReader reader;
    const bool read = reader.Open(path, maxLineBytes);
    if (badLine) *badLine = reader.BadLine();
    if (!read) return false;
    lines.clear();
    lines.reserve(reader.LineCount());
    for (std::string_view line; reader.ReadLine(line);) lines.emplace_back(line);
    return true;
}

bool ReadTextFileBytes(const std::string& path, TextFileBytes& file, size_t maxLineBytes) {
    file.badLine = 0;
    CLineCheck lines(maxLineBytes);
    if (!ReadBytes(path, file.bytes, maxLineBytes == kAnyLineLength ? nullptr : &lines)) {
        file.badLine = lines.Bad() ? lines.Line() : 0;
        return false;
    }
    file.finalNewline = !file.bytes.empty() && file.bytes.back() == '\n';
    file.encoding = FindEncoding(file.bytes);
    file.gb18030 = file.encoding == TextEncoding::Gb18030;
    file.start = 0;
    file.badUtf8 = false;
    if (file.encoding == TextEncoding::Utf8Bom) {
        file.start = 3;
        file.badUtf8 = !IsValidUtf8(std::string_view(file.bytes).substr(3));
    }
    // Line ends are the same bytes in every encoding here, and no byte of a
    // GB18030 sequence is a CR or an LF.
    file.crlf = FirstLineEndIsCrLf(std::string_view(file.bytes).substr(file.start));
    return true;
}

FileString DecodedText(TextFileBytes& file) {
    FileString text;
    if (file.badUtf8)
        text.assign(DecodeText(file.bytes));
    else if (file.gb18030)
        Gb18030Decoder().Append(file.bytes, text);
    else
        return std::move(file.bytes.erase(0, file.start));  // no copy
    return text;
}

bool ReadTextFile(const std::string& path, TextFileText& file, size_t maxLineBytes) {
    TextFileBytes raw;
    const bool read = ReadTextFileBytes(path, raw, maxLineBytes);
    file.badLine = raw.badLine;
    if (!read) return false;
    file.encoding = raw.encoding;
    file.crlf = raw.crlf;
    file.finalNewline = raw.finalNewline;
    file.text = std::string_view(DecodedText(raw));
    JoinLinesInPlace(file.text, file.finalNewline);
    return true;
}

CTextWriter::~CTextWriter() {
    Discard();  // a writer never closed (its run ended by an exception) puts nothing in place
}

bool CTextWriter::Open(const std::string& path, TextEncoding encoding, bool crlf, bool append) {
    Discard();
    m_path = path;
    m_encoding = encoding;
    m_crlf = crlf;
    m_failed = false;
    m_error = 0;
    m_busy = m_readLocked = m_refused = false;
    m_syncError = 0;
    if (m_digest) m_digest.emplace();
    m_linesWritten = 0;
    m_nonFiniteLine = 0;
    m_nonFiniteText.clear();
    m_pending.clear();
    m_pending.reserve(2 * kPieceBytes);
    m_nonFiniteBefore = NonFiniteValuesFormatted();
    m_tempPath.clear();
    const std::string folder = DirectoryOf(path);
    if (!TidyFolder(folder, path) || !MayReplace(path)) {
        m_error = errno;
        return false;
    }
    std::string existing;
    if (append && !ReadBytes(path, existing)) existing.clear();
    const int fd = CreateTempFile(folder, m_tempPath);
    // The file stays live (TempFiles.h) until it is in place or removed,
    // after the stream is closed too.
    m_hold = fd >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    m_file = m_hold >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!m_file) {
        m_error = errno;
        if (fd >= 0) ::close(fd);
        RemoveTemp();
        return false;
    }
    // The writer gathers its own large pieces; a stdio buffer would only copy
    // them once more.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_linesWritten = static_cast<int>(std::count(existing.begin(), existing.end(), '\n'));
    if (!existing.empty())
        AppendRaw(existing);
    else if (encoding == TextEncoding::Utf8Bom)
        AppendRaw("\xEF\xBB\xBF");
    return true;
}

void CTextWriter::WriteRaw(std::string_view bytes) {
    if (ShowsNonFinite(bytes)) NoteNonFiniteLine(bytes);
    m_linesWritten += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    AppendRaw(bytes);
}

void CTextWriter::AppendRaw(std::string_view bytes) {
    m_pending.append(bytes);
    FlushPending(false);
}

void CTextWriter::Fail(int error) {
    m_failed = true;
    if (!m_error) m_error = error;
}

void CTextWriter::FlushPending(bool all) {
    if (!m_file) {  // written to a writer that is not open: nothing goes anywhere
        m_failed = true;
        m_pending.clear();
        return;
    }
    if (m_pending.empty() || (!all && m_pending.size() < kPieceBytes)) return;
    if (m_digest) m_digest->Add(m_pending);
    if (std::fwrite(m_pending.data(), 1, m_pending.size(), m_file) != m_pending.size()) Fail(errno);
    m_pending.clear();
}

bool CTextWriter::ShowsNonFinite(std::string_view text) const {
    // The word alone could be a name; the count says whether the formatting
    // printed any value not finite since the text was begun.
    return m_lookAtWords && NonFiniteValuesFormatted() != m_nonFiniteBefore &&
           FindNonFiniteWord(text) != std::string_view::npos;
}

void CTextWriter::NoteNonFiniteLine(std::string_view utf8) {
    m_failed = true;
    if (m_nonFiniteLine) return;
    std::string_view line;
    m_nonFiniteLine = m_linesWritten + 1 + static_cast<int>(LineWithNonFinite(utf8, line));
    m_nonFiniteText = Trim(line);
}

void CTextWriter::TakeCopy(std::string_view utf8, bool nonFinite) {
    if (nonFinite) NoteNonFiniteLine(utf8);
    AppendText(utf8);
}

void CTextWriter::EncodePendingFrom(size_t start) {
    const std::string_view utf8 = std::string_view(m_pending).substr(start);
    bool ascii = true;
    size_t lineEnds = CountLineEnds(utf8, ascii);
    m_linesWritten += static_cast<int>(lineEnds);
    if (m_encoding == TextEncoding::Gb18030 && !ascii) {
        // Not ASCII: through the converter, line ends first as before.
        m_utf8Text.assign(utf8);
        m_pending.resize(start);
        std::string_view text = m_utf8Text;
        if (m_crlf) {
            m_lineEnds.clear();
            for (char c : m_utf8Text) {
                if (c == '\n') m_lineEnds.push_back('\r');
                m_lineEnds.push_back(c);
            }
            text = m_lineEnds;
        }
        m_encoder.Append(text, m_pending);
        return;
    }
    if (!m_crlf || lineEnds == 0) return;
    if (lineEnds == 1 && m_pending.back() == '\n') {  // a line of Printf
        m_pending.back() = '\r';
        m_pending.push_back('\n');
        return;
    }
    // ASCII (or UTF-8 written as it stands): each LF becomes CR LF. From the
    // back, the text after each LF moves up by the line ends left before it,
    // so every byte moves once.
    size_t end = m_pending.size();
    m_pending.resize(end + lineEnds);
    char* bytes = m_pending.data();
    while (lineEnds > 0) {
        const char* lf = static_cast<const char*>(memrchr(bytes + start, '\n', end - start));
        const size_t at = static_cast<size_t>(lf - bytes);
        std::memmove(bytes + at + 1 + lineEnds, bytes + at + 1, end - at - 1);
        bytes[at + lineEnds] = '\n';
        bytes[at + lineEnds - 1] = '\r';
        --lineEnds;
        end = at;
    }
}

void CTextWriter::LookAt(std::string_view utf8, bool nonFinite) {
    if (nonFinite) NoteNonFiniteLine(utf8);
    if (m_copy) m_copy->TakeCopy(utf8, nonFinite);
}

void CTextWriter::Write(std::string_view utf8) {
    LookAt(utf8, ShowsNonFinite(utf8));
    AppendText(utf8);
}

void CTextWriter::AppendText(std::string_view utf8) {
    if (utf8.empty()) return FlushPending(false);
    // A long text goes in pieces of whole lines, so the buffer keeps its
    // size (a piece never ends inside a character: it ends at a line end).
    while (!utf8.empty()) {
        size_t end = utf8.size();
        if (end > kPieceBytes) {
            end = utf8.rfind('\n', kPieceBytes);
            end = end == std::string_view::npos ? utf8.size() : end + 1;
        }
        const size_t start = m_pending.size();
        m_pending.append(utf8.substr(0, end));
        EncodePendingFrom(start);
        FlushPending(false);
        utf8.remove_prefix(end);
    }
}

void CTextWriter::Printf(const char* format, ...) {
    const size_t start = m_pending.size();
    va_list args;
    va_start(args, format);
    const int nonFinite = AppendFormatTextV(m_pending, format, args);
    va_end(args);
    LookAt(std::string_view(m_pending).substr(start), nonFinite > 0);
    EncodePendingFrom(start);
    FlushPending(false);
}

bool CTextWriter::Finish() {
    if (!m_file) return !m_failed;
    FlushPending(true);
    if (std::fflush(m_file) != 0) Fail(errno);
    // Durable before it may replace the file it stands for.
    if (!m_failed && fsync(fileno(m_file)) != 0 && errno != EINVAL) Fail(errno);
    if (std::fclose(m_file) != 0) Fail(errno);
    m_file = nullptr;
    if (m_failed) {
        RemoveTemp();
        return false;
    }
    m_finished = true;
    return true;
}

bool CTextWriter::Close() {
    if (!Finish()) return false;
    if (!m_finished) return true;  // closed before, or never opened
    // Finished until the file is in place or removed: what throws on the way
    // (memory, the wait, the check) leaves the temporary file to Discard.
    const std::string folder = DirectoryOf(m_path);
    // Under the lock by which result sets go in place: a set's member is
    // never seen set aside (nothing there) while its attributes are taken.
    const CFolderLock lock(folder, true, m_wait);
    m_busy = lock.Busy() && lock.Error() == EWOULDBLOCK;
    m_readLocked = m_busy && lock.ReadLocked();
    m_refused = !lock.Busy() && m_replaceCheck && !m_replaceCheck();
    const int error = lock.Busy() ? lock.Error()
                      : m_refused ? ECANCELED
                                  : PutTempOver(m_tempPath, m_path);
    if (error) {
        Fail(error);
        RemoveTemp();
        return false;
    }
    m_finished = false;
    m_tempPath.clear();
    LetGoOfTemp();
    // The new name survives a power cut as well; when the folder cannot be
    // synced the file is in place all the same, and the caller says so.
    if (!SyncFolder(folder)) m_syncError = errno ? errno : EIO;
    return true;
}

void CTextWriter::RemoveTemp() {
    if (!m_tempPath.empty()) unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_finished = false;
    LetGoOfTemp();
}

void CTextWriter::LetGoOfTemp() {
    if (m_hold >= 0) ::close(m_hold);
    m_hold = -1;
}

void CTextWriter::Discard() {
    m_pending.clear();
    if (m_file) std::fclose(m_file);
    if (m_file || m_finished) RemoveTemp();
    m_file = nullptr;
}

}  // namespace vemo
