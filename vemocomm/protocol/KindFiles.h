// The two files of a kind being received: the data file that receives the
// kind's data only when its checksum matched, and the backup file in which
// the received data waits for that checksum.
#pragma once

#include <string>

namespace vemo::comm {

class CKindFiles {
public:
    CKindFiles() = default;
    ~CKindFiles() { Close(); }
    CKindFiles(const CKindFiles&) = delete;
    CKindFiles& operator=(const CKindFiles&) = delete;

    // Opens (or creates) the data file, keeping what it holds, and creates the
    // backup empty. False with a message naming the file that failed.
    bool Open(const std::string& dataPath, const std::string& backupPath, std::string& error);
    bool IsOpen() const { return m_data >= 0; }
    // True when the data file held something when it was opened.
    bool DataHadContent() const { return m_dataHadContent; }

    // Stages bytes in the backup. A failure is remembered and reported by Commit.
    void WriteBackup(const std::string& bytes);
    // Adds the whole backup to the end of the data file. On any failure the
    // data file is cut back to what it held, and error names the file.
    bool Commit(std::string& error);
    // Closes both files; a second call does nothing.
    void Close();

private:
    bool Flush();

    int m_data = -1;
    int m_backup = -1;
    std::string m_dataPath;
    std::string m_backupPath;
    std::string m_pending;  // backup bytes not yet written
    bool m_dataHadContent = false;
    int m_backupError = 0;
};

}  // namespace vemo::comm
