// What becomes of a command that fails in a way it did not tell itself (an
// exception): it ends there, the user is told in a message box, and the
// program goes on with every window as it was. Qt cannot carry an exception
// through its event loop (the program would end, and every unsaved edit with
// it), so whatever a command, a dialog's button or any handler of a window
// event throws ends where the window system handed over.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace vemo {

// What the programs say whenever memory runs out.
inline constexpr const char* kOutOfMemoryText = "内存不足,请关闭一些应用程序后再试!";

// The message for the exception failure, which ended doing (e.g.
// "命令'高程网'"): kOutOfMemoryText when memory ran out, else that doing
// did not finish, and why when the exception says.
std::string FailureText(std::exception_ptr failure, std::string_view doing);

// Tells the user of failure in a message box captioned caption. While one
// failure is being told (its message box waits for the user), another one,
// from a window event handled meanwhile, goes to standard error alone: message
// boxes never pile up over a failure that repeats. Whatever goes wrong in
// telling goes no further either.
void TellFailure(std::exception_ptr failure, std::string_view doing,
                 std::string_view caption) noexcept;

// Runs action; whatever it throws is told (TellFailure) and goes no further.
// False when it threw.
template <class Action>
bool RunTellingFailure(Action&& action, std::string_view doing, std::string_view caption) noexcept {
    try {
        action();
        return true;
    } catch (...) {
        TellFailure(std::current_exception(), doing, caption);
        return false;
    }
}

}  // namespace vemo
