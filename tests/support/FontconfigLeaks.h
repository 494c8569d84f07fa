// Fontconfig keeps its font caches for the life of the process; LeakSanitizer
// would report them as leaks of the program when it ends. Included by one
// source file of each test program that shows Qt widgets.
#pragma once

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
