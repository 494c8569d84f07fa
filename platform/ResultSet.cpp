#include "platform/ResultSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/TextFile.h"

namespace vemo {

CResultSet::~CResultSet() {
    Discard();
}

bool CResultSet::Add(CTextWriter& writer) {
    if (!writer.Finish()) return false;
    if (!writer.m_finished) return true;  // never opened: no file to add
    m_members.push_back({writer.m_path, writer.m_tempPath, writer.m_lockFd});
    writer.m_lockFd = -1;
    writer.m_finished = false;
    return true;
}

void CResultSet::Member::Unlock() {
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
}

bool CResultSet::Fail(size_t member, int error, size_t dropFrom) {
    m_failedPath = m_members[member].path;
    m_error = error;
    Drop(dropFrom);
    return false;
}

bool CResultSet::PutInPlace() {
    // Checked first, so that no member of the previous set goes for nothing.
    for (size_t i = 0; i < m_members.size(); ++i) {
        struct stat info {};
        if (lstat(m_members[i].path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return Fail(i, EISDIR, 0);
    }
    for (size_t i = 0; i < m_members.size(); ++i)
        if (unlink(m_members[i].path.c_str()) != 0 && errno != ENOENT) return Fail(i, errno, 0);
    for (size_t i = 0; i < m_members.size(); ++i) {
        Member& m = m_members[i];
        if (std::rename(m.tempPath.c_str(), m.path.c_str()) != 0) return Fail(i, errno, i);
        m.Unlock();
    }
    m_members.clear();
    return true;
}

void CResultSet::Drop(size_t first) {
    for (size_t i = first; i < m_members.size(); ++i) {
        unlink(m_members[i].tempPath.c_str());
        m_members[i].Unlock();
    }
    m_members.clear();
}

void CResultSet::Discard() {
    Drop(0);
}

}  // namespace vemo
