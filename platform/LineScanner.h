// Reading values off a text line the way the C library's scanf reads a
// string: each conversion first skips white space (blank, tab, CR, LF, VT,
// FF), words end at white space, numbers are read as long as they form one.
// Numbers always use '.' as the decimal point, whatever the locale, and the
// line ends at its first NUL byte.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

class CLineScanner {
public:
    explicit CLineScanner(std::string_view line = {});
    // Starts over on another line, reusing the room of the last one.
    void Restart(std::string_view line);

    // Each returns false, leaving the output alone, when no value can be read.
    bool Word(std::string& word);  // %s
    bool Char(char& c);            // " %c"
    bool Double(double& value);    // %lf; false for inf, nan and overflow
    bool Float(float& value);      // %f; the same for the range of float
    bool Int(int& value);          // %d; clamped to the range of int

    // True when only white space is left: a conversion that fails here is an
    // input failure (scanf's EOF when nothing was converted yet).
    bool AtEnd();

private:
    void SkipSpace();
    template <typename T, typename Parse>
    bool Number(T& value, Parse parse);
    std::string m_text;
    size_t m_pos = 0;
};

}  // namespace vemo
