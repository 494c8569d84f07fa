#include "platform/ResultSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/TempFiles.h"
#include "platform/TextFile.h"

namespace vemo {

CResultSet::~CResultSet() {
    Discard();
}

bool CResultSet::Add(CTextWriter& writer) {
    if (!writer.Finish()) return false;
    if (!writer.m_finished) return true;  // never opened: no file to add
    Member member;
    member.path = writer.m_path;
    member.tempPath = writer.m_tempPath;
    member.lockFd = writer.m_lockFd;
    m_members.push_back(member);
    writer.m_lockFd = -1;
    writer.m_finished = false;
    return true;
}

void CResultSet::AddAbsent(const std::string& path) {
    Member member;
    member.path = path;
    m_members.push_back(member);
}

void CResultSet::Member::Unlock() {
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
}

bool CResultSet::SetAside(Member& m) {
    struct stat info {};
    if (lstat(m.path.c_str(), &info) != 0) return errno == ENOENT;  // nothing to set aside
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // A new name of the set's own, so the rename replaces nobody's file.
    const int fd = CreateTempFile(DirectoryOf(m.path), m.backupPath);
    if (fd < 0) return false;
    close(fd);
    if (std::rename(m.path.c_str(), m.backupPath.c_str()) == 0) return true;
    const int error = errno;
    unlink(m.backupPath.c_str());
    m.backupPath.clear();
    errno = error;
    return false;
}

void CResultSet::Restore() {
    for (auto m = m_members.rbegin(); m != m_members.rend(); ++m) {
        if (!m->backupPath.empty()) {
            // Over the new member, when it went in: the old one is back at once.
            if (std::rename(m->backupPath.c_str(), m->path.c_str()) == 0) m->backupPath.clear();
        } else if (m->placed) {
            unlink(m->path.c_str());
        }
        m->placed = false;
    }
}

bool CResultSet::Fail(size_t member, int error) {
    m_failedPath = m_members[member].path;
    m_error = error;
    Restore();
    Discard();
    return false;
}

bool CResultSet::PutInPlace() {
    if (m_members.empty()) return true;
    const CFolderLock lock(DirectoryOf(m_members[0].path), true);
    if (lock.Busy()) return Fail(0, EWOULDBLOCK);
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].lockFd >= 0 && !GiveAttributesOf(m_members[i].path, m_members[i].lockFd))
            return Fail(i, errno);
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!SetAside(m_members[i])) return Fail(i, errno);
    for (size_t i = 0; i < m_members.size(); ++i) {
        Member& m = m_members[i];
        if (m.tempPath.empty()) continue;
        if (std::rename(m.tempPath.c_str(), m.path.c_str()) != 0) return Fail(i, errno);
        m.placed = true;
        m.tempPath.clear();  // the name is free again
        m.Unlock();
    }
    for (Member& m : m_members)
        if (!m.backupPath.empty()) unlink(m.backupPath.c_str());
    m_members.clear();
    return true;
}

void CResultSet::Discard() {
    for (Member& m : m_members) {
        if (!m.tempPath.empty()) unlink(m.tempPath.c_str());
        m.Unlock();
    }
    m_members.clear();
}

bool PutInPlaceAlone(CTextWriter& report, const std::vector<std::string>& companions) {
    CResultSet results;
    for (const std::string& path : companions) results.AddAbsent(path);
    return results.Add(report) && results.PutInPlace();
}

}  // namespace vemo
