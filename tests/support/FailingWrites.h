// Writes that fail for real. A device that is full: a small tmpfs mounted
// over a folder and filled (it needs the right to mount, so a test says when
// it had to go without). And a limit on the size of the files the process
// writes, which works anywhere: a write past it fails with EFBIG.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

class ScopedFullDevice {
public:
    explicit ScopedFullDevice(const std::filesystem::path& dir) : m_dir(dir.string()) {
        m_mounted = ::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=1m,nr_inodes=200") == 0;
    }
    ~ScopedFullDevice() {
        if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    ScopedFullDevice(const ScopedFullDevice&) = delete;
    ScopedFullDevice& operator=(const ScopedFullDevice&) = delete;

    bool Mounted() const { return m_mounted; }
    // Takes what room is left with the file "filler".
    void Fill() const {
        std::ofstream filler(m_dir + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
        }
    }

    // Takes every name the device can hold but leave with empty files
    // ("name-<n>"): creating a file past those fails.
    void UseUpNames(int leave) const {
        int made = 0;
        while (std::ofstream(m_dir + "/name-" + std::to_string(made), std::ios::binary)) ++made;
        for (int n = 1; n <= leave && n <= made; ++n)
            std::filesystem::remove(m_dir + "/name-" + std::to_string(made - n));
    }

private:
    std::string m_dir;
    bool m_mounted = false;
};

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};
