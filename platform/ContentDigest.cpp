#include "platform/ContentDigest.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/RegularFile.h"

namespace vemo {
namespace {

constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;

std::uint64_t RotateLeft(std::uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

}  // namespace

// Each step is one-to-one in the word for a given state, and in the state for
// a given word: two texts of one length that differ in one word never share
// a digest, and other differences do by chance alone (about 2^-64).
void CContentDigest::Mix(std::uint64_t word) {
    m_state = RotateLeft(m_state ^ word, 29) * kOdd;
}

void CContentDigest::Add(std::string_view bytes) {
    m_length += bytes.size();
    while (m_tailBytes > 0 && m_tailBytes < 8 && !bytes.empty()) {
        m_tail |= std::uint64_t{static_cast<unsigned char>(bytes.front())} << (8 * m_tailBytes++);
        bytes.remove_prefix(1);
    }
    if (m_tailBytes == 8) {
        Mix(m_tail);
        m_tail = 0;
        m_tailBytes = 0;
    }
    for (; bytes.size() >= 8; bytes.remove_prefix(8)) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data(), 8);
        Mix(word);
    }
    for (const char c : bytes)
        m_tail |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * m_tailBytes++);
}

std::uint64_t CContentDigest::Value() const {
    CContentDigest last = *this;
    if (last.m_tailBytes > 0) last.Mix(last.m_tail);
    last.Mix(m_length);  // a text and the same text with NUL bytes after it differ
    std::uint64_t x = last.m_state;
    x = (x ^ (x >> 31)) * kOdd;
    return x ^ (x >> 29);
}

std::optional<std::uint64_t> DigestOfFile(const std::string& path) {
    // Had before the descriptor, which a throw would leave open.
    std::vector<char> piece(size_t{1} << 20);
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    CContentDigest digest;
    ssize_t n;
    while ((n = ::read(fd, piece.data(), piece.size())) != 0) {
        if (n > 0)
            digest.Add(std::string_view(piece.data(), static_cast<size_t>(n)));
        else if (errno != EINTR)
            break;
    }
    const int error = errno;
    ::close(fd);
    if (n < 0) {
        errno = error;
        return std::nullopt;
    }
    return digest.Value();
}

}  // namespace vemo
