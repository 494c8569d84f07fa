// Memory too short to load the system's converter: the C library then says
// only EINVAL, as for a converter that does not exist, and the encoding must
// still say that memory ran out (std::bad_alloc), never that the system
// cannot convert. The test program runs itself again with its address space
// limited to what it takes plus a margin: too small a margin to load the
// GB18030 module, and one large enough.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/Encoding.h"

namespace {

constexpr const char* kMarginVariable = "VEMO_TEST_ADDRESS_SPACE_MARGIN";
enum Outcome { kConverted = 0, kOutOfMemory = 3, kCannotConvert = 4, kWrong = 5 };

// The address space the process takes now, in bytes.
long long AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        long long kilobytes = 0;
        if (key == "VmSize:" && status >> kilobytes) return kilobytes * 1024;
    }
    return 0;
}

// In the test program run again: what converting Chinese text comes to with
// margin bytes of address space to spare.
Outcome ConvertWithin(long long margin) {
    const auto bytes = static_cast<rlim_t>(AddressSpace() + margin);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return kWrong;
    try {
        return vemo::Utf8ToGb18030("中文") == "\xD6\xD0\xCE\xC4" ? kConverted : kWrong;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kCannotConvert;
    }
}

// Runs this test again in a program of its own with margin bytes to spare.
int RunAgainWithin(long long margin) {
    const pid_t child = fork();
    if (child == 0) {
        setenv(kMarginVariable, std::to_string(margin).c_str(), 1);
        execl("/proc/self/exe", "test_platform",
              "--gtest_filter=EncodingMemory.AConverterThatMemoryIsTooShortToLoadIsOutOfMemory",
              static_cast<char*>(nullptr));
        _exit(kWrong);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kWrong;
}

TEST(EncodingMemory, AConverterThatMemoryIsTooShortToLoadIsOutOfMemory) {
    if (const char* margin = std::getenv(kMarginVariable))
        std::_Exit(ConvertWithin(std::atoll(margin)));
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program when memory runs out";
#endif
    EXPECT_EQ(RunAgainWithin(64 << 10), kOutOfMemory);
    EXPECT_EQ(RunAgainWithin(256LL << 20), kConverted);
}

}  // namespace
