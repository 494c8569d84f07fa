// A fingerprint of a file's bytes, to tell whether a file still holds what
// was last read from it or written to it. Its size and times cannot tell
// that: another program's save of as many bytes may land in the same tick
// of the file system's clock, on an inode number that came free again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemo {

class CContentDigest {
public:
    // Takes the bytes that follow those taken so far: the value is the same
    // however the bytes are cut into pieces.
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    void Mix(std::uint64_t word);

    std::uint64_t m_state = 0x243F6A8885A308D3ULL;
    std::uint64_t m_length = 0;
    std::uint64_t m_tail = 0;  // the bytes of a word not yet whole
    int m_tailBytes = 0;
};

// The digest of the bytes of the regular file at path; nothing when it
// cannot be read (errno says why; ENOENT when nothing stands there). Memory
// too short throws std::bad_alloc.
std::optional<std::uint64_t> DigestOfFile(const std::string& path);

}  // namespace vemo
