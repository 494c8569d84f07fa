/*
 * Gives the field-book readers their common way of reading files and reporting trouble. The two
 * line readers return false only after a message has been shown, so their callers can simply stop
 * or go on without the data.
 */
#include "vemowin/fieldbook/FieldBookMessages.h"

#include <cmath>
#include <cstdlib>

#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace vemo {

void FieldBookMessages::Show(const std::string& text, bool warning) const {
    ShowMessage(text, caption.empty() ? kAppTitle : caption,
                warning ? MsgIcon::Warning : MsgIcon::Information);
}

bool ConfirmFieldBookPath(const std::string& path, const char* extension, const char* kind,
                          const FieldBookMessages& messages) {
    // Only the path's extension is upper-cased, so extension must be passed in capitals and
    // without a dot, as in "SZ0".
    if (ToUpperAscii(ExtensionOf(path)) == extension) return true;
    std::string question =
        FormatText("文件%s可能不是标准%s原始观测值文件\n继续处理可能会出现不可预知的错误，继续？",
                   path.c_str(), kind);
    return ShowMessage(question, messages.caption.empty() ? kAppTitle : messages.caption,
                       MsgIcon::Warning, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes;
}

bool ReadFieldBookLines(const std::string& path, std::vector<std::string>& lines,
                        const FieldBookMessages& messages, const char* badLine) {
    if (!FileExists(path)) {
        messages.Show(IsNoRegularFile(path) ? "文件" + NoRegularFileText(path) + "!"
                                            : FormatText("文件%s不存在!", path.c_str()));
        return false;
    }
    // Stays 0 unless a particular line was refused, which is how the messages below tell a file
    // that would not open from one with a bad line.
    int refused = 0;
    if (!ReadTextLines(path, lines, kMaxDataLineBytes, &refused)) {
        messages.Show(!refused  ? FormatText("打开文件%s出错!", path.c_str())
                      : badLine ? FieldBookLineText(path, refused, badLine)
                                : FileLineErrorText(path, refused));
        return false;
    }
    return true;
}

bool ReadFieldBookCover(const std::string& path, std::vector<std::string>& lines,
                        const FieldBookMessages& messages) {
    int badLine = 0;
    // One message covers every failure here; a bad line is reported first, then something that is
    // no regular file, and otherwise the cover counts as missing.
    if (FileExists(path) && ReadTextLines(path, lines, kMaxDataLineBytes, &badLine)) return true;
    messages.Show(badLine ? FieldBookLineText(path, badLine, "数据格式错,不生成封面!")
                  : IsNoRegularFile(path) ? "封面文件" + NoRegularFileText(path) + ",不生成封面!"
                                          : "封面文件" + path + "不存在,不生成封面!");
    return false;
}

std::string FieldBookLineText(const std::string& path, int line, const std::string& what) {
    return FormatText("文件%s第%d行%s", path.c_str(), line, what.c_str());
}

double LeadingNumber(const std::string& text) {
    double value = 0.0;
    vemo::CLineScanner(text).Double(value);
    return value;
}

int TruncatedInt(double x) {
    // NaN is the one value that differs from itself. It must be caught here, because it would pass
    // both range tests below and reach the cast.
    if (!(x == x)) return 0;
    // Converting a double outside the int range is undefined in C++, so both ends are clamped
    // before the cast.
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(x);
}

}  // namespace vemo
