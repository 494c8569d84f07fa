// Messages of the field-book readers and the small helpers they share. The
// readers show messages through the platform layer under the caption the
// calling program gives.
#pragma once

#include <string>
#include <vector>

namespace vemo {

struct FieldBookMessages {
    std::string caption;
    // Shows text with an OK button (warning icon when warning).
    void Show(const std::string& text, bool warning = true) const;
};

// Asks whether to go on with a file whose extension is not extension (No is
// the default): "文件%s可能不是标准<kind>原始观测值文件…继续？". True when it
// has the extension or the answer is Yes.
bool ConfirmFieldBookPath(const std::string& path, const char* extension, const char* kind,
                          const FieldBookMessages& messages);

// The lines of a field book; false after "文件%s不存在!" or "打开文件%s出错!",
// or, for a line the reader refused (CTextReader::BadLine), after
// FieldBookLineText with badLine (what the reader says of a line it cannot
// read), or FileLineErrorText when none is given.
bool ReadFieldBookLines(const std::string& path, std::vector<std::string>& lines,
                        const FieldBookMessages& messages, const char* badLine = nullptr);

// The lines of a book's cover file; false, the book going without a cover,
// after "封面文件%s不存在,不生成封面!" or, for a line the reader refused,
// FieldBookLineText saying so.
bool ReadFieldBookCover(const std::string& path, std::vector<std::string>& lines,
                        const FieldBookMessages& messages);

// "文件%s第%d行..." : the file and line a reading fault was found at.
std::string FieldBookLineText(const std::string& path, int line, const std::string& what);

// The number a field begins with, as the field books have always been read
// (0 when it begins with none); a numeral that is not finite ("inf", "nan",
// 1e999) is no reading either and reads as 0 too, never into a book.
double LeadingNumber(const std::string& text);

// The whole part of x (toward zero) as an int, held to the int range so a
// garbled number never overflows the conversion.
int TruncatedInt(double x);

}  // namespace vemo
