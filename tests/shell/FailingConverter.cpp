#include "FailingConverter.h"

#include <dlfcn.h>
#include <iconv.h>

#include <cerrno>

namespace {

int g_error = 0;  // iconv_open fails with it while not 0

}  // namespace

FailingConverter::FailingConverter(int error) {
    g_error = error;
}

FailingConverter::~FailingConverter() {
    g_error = 0;
}

// Stands in for the C library's, which the program's shared libraries call:
// the test program's own definition comes first.
extern "C" iconv_t iconv_open(const char* to, const char* from) {
    if (g_error != 0) {
        errno = g_error;
        return reinterpret_cast<iconv_t>(-1);
    }
    using Open = iconv_t (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    return real(to, from);
}
