// The system's text converter that cannot be opened, as when memory runs out
// (ENOMEM) or its module cannot be loaded (EINVAL, which is also what a
// module that memory is too short to load gives): while a FailingConverter
// lives, every iconv_open of the program fails with its error.
#pragma once

class FailingConverter {
public:
    explicit FailingConverter(int error);
    ~FailingConverter();
    FailingConverter(const FailingConverter&) = delete;
    FailingConverter& operator=(const FailingConverter&) = delete;
};
