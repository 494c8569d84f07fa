/*
 * Stages received bytes in a backup file and, on Commit, copies the whole backup onto the end of
 * the data file. Bytes gather in m_pending and are written out in large blocks, with the rest
 * following at Commit or Close. The first backup write error stays in m_backupError, which stops
 * further writes and makes Commit refuse before it touches the data file.
 */
#include "vemocomm/protocol/KindFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemo::comm {

namespace {

// write may take fewer bytes than asked, so the loop moves on by what was taken and retries when a
// signal interrupts it.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string FileError(const std::string& what, const std::string& path, int error) {
    return what + path + "出错！" + std::strerror(error);
}

}  // namespace

bool CKindFiles::Open(const std::string& dataPath, const std::string& backupPath,
                      std::string& error) {
    Close();
    m_dataPath = dataPath;
    m_backupPath = backupPath;
    m_data = ::open(dataPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_data < 0) {
        error = FileError("打开文件:", dataPath, errno);
        return false;
    }
    struct stat st {};
    m_dataHadContent = ::fstat(m_data, &st) == 0 && st.st_size > 0;
    m_backup = ::open(backupPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_backup < 0) {
        // The message takes errno before Close runs, since closing can change it.
        error = FileError("打开文件:", backupPath, errno);
        Close();
        return false;
    }
    m_backupError = 0;
    m_pending.clear();
    return true;
}

bool CKindFiles::Flush() {
    if (m_backupError == 0 && !WriteAll(m_backup, m_pending.data(), m_pending.size()))
        m_backupError = errno ? errno : EIO;
    // Emptied even after a failure, so a long transfer onto a full disk does not pile up in
    // memory.
    m_pending.clear();
    return m_backupError == 0;
}

void CKindFiles::WriteBackup(const std::string& bytes) {
    if (m_backup < 0) return;
    m_pending += bytes;
    if (m_pending.size() >= 64 * 1024) Flush();
}

bool CKindFiles::Commit(std::string& error) {
    if (!Flush()) {
        error = FileError("写文件:", m_backupPath, m_backupError);
        return false;
    }
    // This seek gives the length to cut back to and also places the writes at the end. With 1000
    // bytes held and 500 staged, success leaves 1500 and a failure goes back to 1000.
    off_t original = ::lseek(m_data, 0, SEEK_END);
    if (original < 0 || ::lseek(m_backup, 0, SEEK_SET) < 0) {
        error = FileError("写文件:", m_dataPath, errno);
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(m_backup, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        if (n < 0 || !WriteAll(m_data, buffer, static_cast<size_t>(n))) {
            int cause = errno ? errno : EIO;
            // Half a transfer in the data file would pass for a whole one.
            [[maybe_unused]] int ignored = ::ftruncate(m_data, original);
            error = FileError("写文件:", m_dataPath, cause);
            return false;
        }
    }
    // EINVAL means the target is a kind of file that cannot be synced, which is no loss of data.
    if (::fsync(m_data) != 0 && errno != EINVAL) {
        int cause = errno;
        [[maybe_unused]] int ignored = ::ftruncate(m_data, original);
        error = FileError("写文件:", m_dataPath, cause);
        return false;
    }
    return true;
}

void CKindFiles::Close() {
    if (m_backup >= 0) {
        // A kind that is closed without Commit still has its last staged bytes sent to the backup.
        Flush();
        ::close(m_backup);
    }
    if (m_data >= 0) ::close(m_data);
    m_backup = m_data = -1;
    m_pending.clear();
}

}  // namespace vemo::comm
