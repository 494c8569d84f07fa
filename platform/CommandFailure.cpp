#include "platform/CommandFailure.h"

#include <cstdio>
#include <new>

#include "platform/Platform.h"

namespace vemo {
namespace {

bool g_telling = false;  // a failure's message box is on the screen

// Tells failure on standard error, where no message box can.
void PrintFailure(std::exception_ptr failure, std::string_view doing) noexcept {
    try {
        std::fprintf(stderr, "%s\n", FailureText(failure, doing).c_str());
    } catch (...) {
        std::fprintf(stderr, "%s\n", kOutOfMemoryText);  // the text itself took memory
    }
}

}  // namespace

std::string FailureText(std::exception_ptr failure, std::string_view doing) {
    std::string text(doing);
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryText;
    } catch (const std::exception& e) {
        text += "没有完成: ";
        text += e.what();
    } catch (...) {
        text += "没有完成: 出现了未知的错误。";
    }
    return text;
}

void TellFailure(std::exception_ptr failure, std::string_view doing,
                 std::string_view caption) noexcept {
    if (g_telling) return PrintFailure(failure, doing);
    g_telling = true;
    try {
        ShowMessage(FailureText(failure, doing), std::string(caption), MsgIcon::Warning);
    } catch (...) {
        PrintFailure(failure, doing);  // the message box itself failed
    }
    g_telling = false;
}

}  // namespace vemo
