// The design targets draw from "random.dat": for the run, the user's data
// folder is the workspace and holds a file of small numbers.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "vemowin/tools/design/RandomNumbers.h"

namespace vemo::fuzz {

class CRandomWorkspace {
public:
    explicit CRandomWorkspace(CWorkspace& workspace) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_old = old;
        setenv("XDG_DATA_HOME", workspace.Folder().c_str(), 1);
        std::vector<double> numbers(400);
        for (size_t i = 0; i < numbers.size(); ++i)
            numbers[i] = 0.25 * (static_cast<int>(i % 9) - 4);
        WriteRandomFile(RandomFilePath(), numbers);
    }
    ~CRandomWorkspace() {
        if (m_old)
            setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    CRandomWorkspace(const CRandomWorkspace&) = delete;
    CRandomWorkspace& operator=(const CRandomWorkspace&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace vemo::fuzz
