#include "platform/ResultSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/SetRecord.h"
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
    m_members.reserve(m_members.size() + 1);
    m_holds.reserve(m_members.size() + 1);
    m_members.push_back(std::move(member));
    m_holds.push_back(writer.m_hold);  // the set holds the file live from now on
    writer.m_hold = -1;
    writer.m_finished = false;
    writer.m_tempPath.clear();
    return true;
}

std::string CResultSet::Folder() const {
    return m_members.empty() ? std::string() : DirectoryOf(m_members[0].path);
}

void CResultSet::AddAbsent(const std::string& path) {
    Member member;
    member.path = path;
    m_holds.reserve(m_members.size() + 1);
    m_members.push_back(std::move(member));
    m_holds.push_back(-1);
}

bool CResultSet::NameFiles(size_t& failed) {
    for (failed = 0; failed < m_members.size(); ++failed) {
        Member& m = m_members[failed];
        struct stat info {};
        if (!m.tempPath.empty()) {
            if (lstat(m.tempPath.c_str(), &info) != 0) return false;
            m.tempId = IdOf(info);
        }
        if (lstat(m.path.c_str(), &info) != 0) {
            if (errno == ENOENT) continue;  // nothing to set aside
            return false;
        }
        if (S_ISDIR(info.st_mode)) {  // a folder is never moved
            errno = EISDIR;
            return false;
        }
        m.backupPath = OwnName(DirectoryOf(m.path), kSetAsideSuffix);
        m.backupId = IdOf(info);
    }
    return true;
}

bool CResultSet::WriteRecord(const std::string& folder) {
    // What allocates comes first: nothing thrown leaves a file behind.
    const std::string text = RecordText(m_members);
    std::string record = OwnName(folder, kRecordSuffix), temp;
    const int fd = CreateTempFile(folder, temp);
    if (fd < 0) return false;
    // Named before it stands, so that whatever happens from here on knows a
    // record may stand.
    m_recordPath.swap(record);
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int error = written ? 0 : (errno ? errno : ENOSPC);
    if (written && fsync(fd) != 0) written = false, error = errno;
    if (written && !Rename(temp, m_recordPath)) written = false, error = errno;
    close(fd);
    if (!written) {
        m_recordPath.clear();
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    if (SyncFolder(folder)) return true;
    error = errno;
    unlink(m_recordPath.c_str());
    m_recordPath.clear();
    errno = error;
    return false;
}

bool CResultSet::SetAside(size_t i) {
    const Member& m = m_members[i];
    // A member with a new file keeps the previous one in view under its name
    // until the new one replaces it; one without is taken out of view, and
    // so is one whose file cannot get a second name (a file system without
    // them: FAT, exFAT, some shares; or any other reason: the rename says).
    bool linked = false;
    if (!m.tempPath.empty()) {
        linked = Link(m.path, m.backupPath);
        if (!linked && errno == ENOENT) return true;  // gone since: nothing to set aside
    }
    if (!linked && !Rename(m.path, m.backupPath)) return errno == ENOENT;
    if (IsRecorded(m.backupPath, m.backupId)) return true;
    // Another file took the name just before: its second name goes, or it
    // goes back, and this set does not go over it.
    if (linked)
        Unlink(m.backupPath);
    else
        RenameWhereNoneStands(m.backupPath, m.path);
    errno = EAGAIN;
    return false;
}

bool CResultSet::Fail(size_t member, int error) {
    m_failedPath = m_members[member].path;
    m_error = error;
    if (!m_recordPath.empty()) {
        StepFailed failed;
        std::vector<HiddenFile> kept;
        if (SettleSet(Folder(), m_members, failed, kept)) {
            // The files kept aside are told with this failure, so the record
            // goes under the lock as well: no later writer tells them again.
            Unlink(m_recordPath);
            m_recordPath.clear();
            m_hidden = kept;
        } else {
            // The previous set is not back whole: the record and the files
            // stay for the next writer here, and the failure told is the one
            // that leaves a member out of place.
            m_failedPath = failed.path;
            m_error = failed.error;
            m_hidden = HiddenNow(m_members);
            LeaveToNextWriter();
        }
    }
    Discard();
    return false;
}

void CResultSet::AfterThrow() noexcept {
    if (m_recordPath.empty()) return;  // nothing names the files: Discard drops them
    try {
        StepFailed failed;
        std::vector<HiddenFile> kept;
        // A set-aside file that has to stay aside is told by the next writer.
        if (SettleSet(Folder(), m_members, failed, kept) && kept.empty() && Unlink(m_recordPath)) {
            m_recordPath.clear();
            return;
        }
    } catch (...) {
        // Even putting the set right ran out: the next writer does it.
    }
    LeaveToNextWriter();
}

void CResultSet::LeaveToNextWriter() noexcept {
    for (Member& m : m_members) m.tempPath.clear();  // named by the record: they stay
    m_recordPath.clear();
}

bool CResultSet::Place(const CFolderLock& lock) {
    const std::string folder = Folder();
    if (lock.Busy()) {
        m_busy = lock.Error() == EWOULDBLOCK;
        m_readLocked = m_busy && lock.ReadLocked();
        Fail(0, lock.Error());
        if (m_busy) return false;  // the holder settles what stands
        // Named for what stands under the lock's name (or the lock file that
        // could not be made); nothing can be settled here meanwhile, so what
        // this user's sets left half in place is told with it.
        m_failedPath = lock.Path();
        m_hidden = HiddenInFolder(folder);
        return false;
    }
    // A killed run's set is whole again before this one goes; one that
    // could not be put right keeps its names.
    if (lock.Held()) {
        Settled settled = SettleRecords(folder);
        m_told = std::move(settled.told);
        for (size_t i = 0; i < m_members.size(); ++i)
            if (settled.Unsettled(m_members[i].path)) return Fail(i, settled.error);
    }
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i].tempPath.empty() &&
            !GiveAttributesOf(m_members[i].path, m_members[i].tempPath))
            return Fail(i, errno);
    size_t failed = 0;
    if (!NameFiles(failed)) return Fail(failed, errno);
    if (!WriteRecord(folder)) return Fail(0, errno);
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i].backupPath.empty() && !SetAside(i)) return Fail(i, errno);
    // In one step each: over the previous file where it is still in view
    // (it stands aside under its second name too), otherwise only where no
    // other file took the name since.
    for (size_t i = 0; i < m_members.size(); ++i) {
        const Member& m = m_members[i];
        if (m.tempPath.empty()) continue;
        if (!(StillInView(m) ? Rename(m.tempPath, m.path)
                             : RenameWhereNoneStands(m.tempPath, m.path)))
            return Fail(i, errno);
    }
    if (!SyncFolder(folder)) return Fail(0, errno);
    // In place. A step of clearing up that fails leaves the record, and the
    // next writer here completes it.
    StepFailed ignored;
    std::vector<HiddenFile> kept;  // a member another program replaced just now: told next
    if (RollForward(m_members, ignored, kept) && kept.empty() && SyncFolder(folder))
        Unlink(m_recordPath);
    m_recordPath.clear();
    LetGo();
    m_members.clear();
    return true;
}

bool CResultSet::PutInPlace() {
    if (m_members.empty()) return true;
    m_hidden.clear();
    bool placed;
    {
        // Held until the set is put right after a throw too: no other writer
        // settles it meanwhile.
        const CFolderLock lock(Folder(), true, m_wait);
        try {
            placed = Place(lock);
        } catch (...) {
            AfterThrow();
            throw;
        }
        ForgetTold(m_told);
    }
    Tell(m_told);  // what the folder's other sets left, the lock let go
    m_told = {};
    return placed;
}

void CResultSet::LetGo() noexcept {
    for (int& fd : m_holds)
        if (fd >= 0) close(fd), fd = -1;
    m_holds.clear();
}

void CResultSet::Discard() {
    // While the record stands it alone says what becomes of the files.
    if (!m_recordPath.empty()) LeaveToNextWriter();
    for (Member& m : m_members)
        if (!m.tempPath.empty()) unlink(m.tempPath.c_str());
    LetGo();
    m_members.clear();
}

bool TidyFolder(const std::string& folder, const std::string& path) {
    if (!NeedsTidying(folder)) return true;
    Settled settled;
    {
        const CFolderLock lock(folder, false);
        if (!lock.Held()) return true;
        settled = SettleRecords(folder);
        RemoveAbandonedTempFiles(folder, settled.keep);
        ForgetTold(settled.told);
    }
    Tell(settled.told);
    if (path.empty() || !settled.Unsettled(path)) return true;
    errno = settled.error;
    return false;
}

}  // namespace vemo
