// Reading and writing the suite's text files. Readers take GB18030 or UTF-8
// (with or without BOM), CR LF or LF, and return whole lines (a data file's up to a limit) as
// UTF-8 with 1-based line numbers. Writers take UTF-8, write GB18030 with
// CR LF line ends (the result files are text-mode files), and replace the
// target only when closed successfully, so a failed run never leaves a
// half-written file under the result's name. Nor is a result that holds a
// number that is not finite: a writer given one refuses to put the file in
// place (see NonFiniteLine). Files that belong together go in place as a
// set (ResultSet.h).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ContentDigest.h"
#include "platform/Encoding.h"
#include "platform/LargeAllocation.h"
#include "platform/TempFiles.h"

namespace vemo {

// The longest line, its line end not counted, that a data file may hold. The
// formats' lines are short: an observation or result line holds a few names
// and numbers, well under 200 bytes, and no result file the suite reads back
// has a line of more than a few hundred. The limit is far above all of them,
// and above the longest path a line could name (4096 bytes); a longer line is
// no data but a wrong file, and is refused as soon as it is seen, without
// reading on (a file of one line of gigabytes would otherwise be read whole
// first).
inline constexpr size_t kMaxDataLineBytes = 8192;
// For texts that are not data (the editor's, the settings profile): lines of
// any length.
inline constexpr size_t kAnyLineLength = 0;

// A data file (read with a line limit) is also refused at a line that holds
// a NUL byte: no data format has one, and scanning a line the way scanf does
// (LineScanner.h) would end the line there and silently drop what follows.
// Texts of any line length (kAnyLineLength) are taken whatever bytes they
// hold. A file is read up to the size it had when it was opened: what is
// appended meanwhile is not read (a file that never stops growing would
// otherwise be read until memory runs out). Memory too short for a file
// throws std::bad_alloc, as every other allocation does.
class CTextReader {
public:
    // False when the file cannot be opened or read, is no regular file (see
    // RegularFile.h), or has a bad line: longer than maxLineBytes, or with a
    // NUL byte when maxLineBytes limits lines (BadLine then tells which;
    // nothing is read).
    bool Open(const std::string& path, size_t maxLineBytes = kMaxDataLineBytes);
    // Number (1-based) of the first bad line, which made Open fail; 0 when
    // none.
    int BadLine() const { return m_badLine; }
    // Takes the lines of text already in memory (for tests and for editors).
    void OpenText(std::string_view utf8Text);

    // Next physical line without its line end; false at the end of the file.
    bool ReadLine(std::string& line);
    // The same line as a view into the reader's text, valid until the reader
    // opens another text or goes: no copy of the line is made.
    bool ReadLine(std::string_view& line);
    // Next line that holds data, the way every observation and parameter file
    // is read: lines of blanks, CR and LF only are passed over (they still
    // count for line numbers), and commas and full-width commas become blanks.
    bool ReadDataLine(std::string& line);
    // Number of the line last returned (1-based; 0 before the first).
    int LineNumber() const { return static_cast<int>(m_next); }
    // Position of the next line, to come back to it (Seek also restores the
    // line number, so a re-read line is counted once).
    size_t Tell() const { return m_next; }
    void Seek(size_t position) { m_next = position < LineCount() ? position : LineCount(); }
    bool AtEnd() const { return m_next >= LineCount(); }
    size_t LineCount() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }

    TextEncoding Encoding() const { return m_encoding; }
    // True when the file's lines ended in CR LF (the first line end decides).
    bool CrLf() const { return m_crlf; }
    const std::string& Path() const { return m_path; }
    // Every line as a string of its own, made on the first call (readers
    // that go line by line never pay for them).
    const std::vector<std::string>& Lines() const;

private:
    // Finds where every line starts in m_text.
    void IndexLines();
    std::string_view Line(size_t index) const;

    std::string m_path;
    FileString m_text;             // the whole text, UTF-8
    std::vector<size_t> m_starts;  // offset of each line in m_text, then one past the last
    size_t m_next = 0;
    int m_badLine = 0;
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_crlf = true;
    mutable std::vector<std::string> m_lines;  // see Lines
    mutable bool m_linesMade = false;
};

// A whole text file the way an editor holds it: the lines CTextReader gives,
// joined by '\n', with one more after the last line when it had a line break
// in the file; and how the file was written, to write it back the same way.
struct TextFileText {
    std::string text;  // UTF-8
    TextEncoding encoding = TextEncoding::Utf8;
    bool crlf = true;  // as CTextReader::CrLf
    bool finalNewline = false;
    int badLine = 0;  // as CTextReader::BadLine
};

// Reads a whole file as text; false when it cannot be opened or read, or
// with maxLineBytes, has a bad line (see badLine).
bool ReadTextFile(const std::string& path, TextFileText& file,
                  size_t maxLineBytes = kAnyLineLength);

// A whole file as its bytes, with what ReadTextFile would find in them but
// nothing decoded yet: a reader that shows a few lines at a time decodes only
// those (a GB18030 report of megabytes is then never converted whole).
struct TextFileBytes {
    FileString bytes;      // the file's bytes as they are on disk
    size_t start = 0;      // the text starts here, after a byte-order mark
    bool gb18030 = false;  // the text is GB18030; otherwise UTF-8
    // UTF-8 after a byte-order mark that holds sequences that are not: such
    // a rare text is decoded whole, each bad byte as U+FFFD (DecodedText).
    bool badUtf8 = false;
    TextEncoding encoding = TextEncoding::Utf8;
    bool crlf = true;  // as CTextReader::CrLf
    bool finalNewline = false;
    int badLine = 0;  // as CTextReader::BadLine
};
// With maxLineBytes, false as well at a bad line (see badLine).
bool ReadTextFileBytes(const std::string& path, TextFileBytes& file,
                       size_t maxLineBytes = kAnyLineLength);
// The text of such a file as UTF-8. Valid UTF-8 is the bytes themselves,
// taken without a copy; other bytes are left as they are.
FileString DecodedText(TextFileBytes& file);

// Reads a whole file into lines; false when it cannot be opened or has a bad
// line (as CTextReader::Open; its number then goes to badLine when given).
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines,
                   size_t maxLineBytes = kMaxDataLineBytes, int* badLine = nullptr);

class CResultSet;

class CTextWriter {
public:
    CTextWriter() = default;
    // Drops a file that was not closed: a run that ends otherwise than by
    // closing its writers (an exception) leaves what stood under the path.
    ~CTextWriter();
    CTextWriter(const CTextWriter&) = delete;
    CTextWriter& operator=(const CTextWriter&) = delete;

    // Opens for writing; false when the file cannot be created (the path is
    // kept for the message, Error says why). The text goes to a temporary
    // file of the writer's own in the path's folder (TempFiles.h) until it
    // is put in place. With append the existing content is kept and new
    // text follows it. crlf false writes bare LF line ends. What a killed run
    // left in the folder is put right first (TidyFolder of ResultSet.h).
    bool Open(const std::string& path, TextEncoding encoding = TextEncoding::Gb18030,
              bool crlf = true, bool append = false);
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Path() const { return m_path; }

    // Writes UTF-8 text; each '\n' becomes the line end.
    void Write(std::string_view utf8);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes bytes exactly as given (binary-mode output).
    void WriteRaw(std::string_view bytes);
    // While copy is set (not null), every Write and Printf goes to copy as
    // well, formatted once: a file that repeats another's lines need not
    // format them again. A value not finite in such a text fails both.
    void SetCopy(CTextWriter* copy) { m_copy = copy; }
    // The text is the user's own (an edited file, the settings), not
    // computed: a word "nan" in it is text, never looked at as a number.
    void TakeTextAsGiven() { m_lookAtWords = false; }
    // The text to be handed to Write and WriteRaw was begun when
    // NonFiniteValuesFormatted() stood at count (a document built before the
    // writer opened); by default the writer's Open is the beginning.
    void TextBegunAt(unsigned long count) { m_nonFiniteBefore = count; }

    // Puts the file in place; false when anything failed (then what stood
    // under the path is left as it was). Closing twice is harmless.
    bool Close();
    // Told while another process holds the folder's lock, under which Close
    // puts the file in place (see CFolderLock): false gives the wait up.
    void SetWait(FolderWait wait) { m_wait = std::move(wait); }
    // Asked by Close under the folder's lock, just before the file goes in
    // place: false keeps what stands under the path, and Close fails with
    // Refused() set. A writer that another process's writer may have
    // overtaken looks there whether the file is still as it saw it.
    void SetReplaceCheck(std::function<bool()> check) { m_replaceCheck = std::move(check); }
    bool Refused() const { return m_refused; }
    // The folder could not be synced once the file was in place (Close
    // succeeded): the system's error number, else 0. The file holds the
    // text; whether its name survives a power cut is in doubt.
    int FolderSyncError() const { return m_syncError; }
    // From the next Open on, keeps the digest of the bytes the file gets
    // (ContentDigest.h): what it holds once closed.
    void KeepDigest() { m_digest.emplace(); }
    std::uint64_t Digest() const { return m_digest ? m_digest->Value() : 0; }
    // Close gave up because another process held the folder's lock until
    // the wait ended (Error is then EWOULDBLOCK).
    bool FolderBusy() const { return m_busy; }
    // While busy: the lock was held as a read lock, which no writer takes.
    bool FolderReadLocked() const { return m_readLocked; }
    // Drops what was written; an existing file under the path is untouched.
    void Discard();

    // The first line (1-based) written that held a value not finite, and
    // its text; 0 while there is none. Such a line makes Close fail. The
    // numbers of Printf are looked at as they are formatted; a text given to
    // Write or WriteRaw, formatted elsewhere, holds one where a word of it
    // is what printf writes for one (FindNonFiniteWord of FiniteNumber.h).
    int NonFiniteLine() const { return m_nonFiniteLine; }
    const std::string& NonFiniteText() const { return m_nonFiniteText; }
    // The system's error number of the first create, write, flush, close or
    // rename that failed; 0 when none did.
    int Error() const { return m_error; }

private:
    friend class CResultSet;  // takes finished files over (Finish)

    // Writes everything out and closes the temporary file, leaving it to be
    // put in place; false (the file removed) when anything failed.
    bool Finish();
    // Removes the temporary file.
    void RemoveTemp();
    // Lets go of the temporary file, which no longer stays live.
    void LetGoOfTemp();
    // Marks the writer failed for the system's error number error.
    void Fail(int error);
    // Notes the line of utf8 that shows a value not finite (the first such
    // line only) and marks the writer failed.
    void NoteNonFiniteLine(std::string_view utf8);
    // Notes a value not finite in utf8 (the text about to be written) and
    // hands the text to the copy, if one is set.
    void LookAt(std::string_view utf8, bool nonFinite);
    // True when text, given whole, shows a value that is not finite.
    bool ShowsNonFinite(std::string_view text) const;
    // Text another writer formatted and looked at; nonFinite when it held
    // a value that is not finite.
    void TakeCopy(std::string_view utf8, bool nonFinite);
    // Appends UTF-8 text as the file's bytes, in pieces of whole lines.
    void AppendText(std::string_view utf8);
    // Appends bytes as they stand.
    void AppendRaw(std::string_view bytes);
    // Turns the UTF-8 text appended to m_pending from start on into the
    // file's bytes (line ends, encoding) in place.
    void EncodePendingFrom(size_t start);
    // Hands the pending bytes to the file once enough have gathered (always
    // when all), so a file goes out in a few large writes.
    void FlushPending(bool all);

    std::string m_path;
    std::string m_tempPath;
    int m_hold = -1;  // keeps the temporary file live until it is in place or removed
    FILE* m_file = nullptr;
    bool m_finished = false;  // the temporary file is whole, not yet in place
    TextEncoding m_encoding = TextEncoding::Gb18030;
    bool m_crlf = true;
    bool m_failed = false;
    int m_error = 0;
    FolderWait m_wait;                       // see SetWait
    std::function<bool()> m_replaceCheck;    // see SetReplaceCheck
    bool m_refused = false;                  // see Refused
    int m_syncError = 0;                     // see FolderSyncError
    std::optional<CContentDigest> m_digest;  // see KeepDigest
    bool m_busy = false;                     // see FolderBusy
    bool m_readLocked = false;               // see FolderReadLocked
    bool m_lookAtWords = true;               // see TakeTextAsGiven
    unsigned long m_nonFiniteBefore = 0;     // see TextBegunAt
    int m_linesWritten = 0;
    int m_nonFiniteLine = 0;
    std::string m_nonFiniteText;
    Gb18030Encoder m_encoder;            // one converter for the whole file
    std::string m_pending;               // the file's bytes not yet handed to the file
    std::string m_lineEnds, m_utf8Text;  // buffers of text that is not ASCII, kept
    CTextWriter* m_copy = nullptr;       // see SetCopy
};

}  // namespace vemo
