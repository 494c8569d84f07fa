// The data-file editor's document: the text of one file, shown by one or more
// views. It remembers the encoding and line ends the file was read in, so
// saving writes the file back the way it came.
//
// A file read from disk is held as its lines (CTextLines) until the first
// change: only then is it put into a Qt text document, which costs a few
// microseconds a line and many times the file's size in memory, and which a
// report that is only read never needs.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "vemowin/shell/TextLines.h"

namespace vemo {

class CBusyScope;
class CFileEditView;
class CTextWriter;

class CFileEditDoc : public QObject {
    Q_OBJECT
public:
    explicit CFileEditDoc(QObject* parent = nullptr);
    ~CFileEditDoc() override;

    // An empty document named like "Vemowi1"; saved later in GB18030, CR LF.
    void OnNewDocument(const std::string& title);
    // Reads the file; false (after a message naming the file) when it cannot,
    // or when it is too large to edit (the message gives its size).
    bool OnOpenDocument(const std::string& path);
    // Writes the text in the file's own encoding and line ends, a text never
    // edited as the very bytes it was read from; false (after a message) when
    // the file cannot be written, or is read-only and the user keeps it. The
    // file keeps its mode, owner and group (FileAttributes.h). The document
    // then takes the new path. Its own file, when another program has
    // changed what it holds since the document read or last saved it, is
    // overwritten only when the user says so (No keeps the edit unsaved); a
    // file deleted meanwhile is written again without a question.
    bool OnSaveDocument(const std::string& path);

    // The text as lines while it has not been edited; null once it has.
    const CTextLines* Lines() const { return m_lines.get(); }
    bool IsEditable() const { return !m_lines; }
    // The editable text. A document that was only read so far becomes
    // editable here, and its views turn into editors (becameEditable).
    QTextDocument* Document();
    // The whole text, lines joined by '\n', whether edited or not.
    QString PlainText() const;
    const std::string& PathName() const { return m_strPathName; }
    const std::string& Title() const { return m_strTitle; }
    bool IsModified() const { return m_text && m_text->isModified(); }
    TextEncoding Encoding() const { return m_encoding; }
    bool CrLf() const { return m_bCrLf; }

    // Asks whether to keep unsaved edits (Yes saves, No drops them, Cancel
    // keeps the document open); true when the document may be closed.
    bool SaveModified();
    // Asks the same before a computation that reads or writes the file: Yes
    // saves, No gives the edits up to what the computation writes
    // (EditsGivenUp), Cancel keeps all as it is; false unless saved or given up.
    bool SaveOrGiveUpEdits();
    // The user let a computation write over these edits; any later change
    // to the text, or ForgetGivenUp, takes that back.
    bool EditsGivenUp() const { return m_bEditsGivenUp; }
    void ForgetGivenUp() { m_bEditsGivenUp = false; }
    // True when what stands under the path is no longer the file the text
    // was read from or last saved to (a computation has written it since).
    bool ChangedOnDisk() const;
    // Lets go of the file, keeping the text: a save then asks where to.
    void KeepApartFromFile();
    // Saves under the document's path, or under a path the user chooses when
    // there is none yet or bAskPath is set (Save As); false when not saved.
    bool DoSave(bool bAskPath);

    // Views register themselves; the document goes when its last view goes.
    void AddView(CFileEditView* view);
    void RemoveView(CFileEditView* view);
    std::vector<CFileEditView*> Views() const;

signals:
    void lastViewClosed(CFileEditDoc* doc);
    // The text has just been put into Document(). The lines the views showed
    // stay until every receiver has returned, so a view can take its caret
    // and scroll over from them.
    void becameEditable();
    void titleChanged();

private:
    // Which file stands under a path, and as it was last written.
    struct DiskStamp {
        unsigned long device = 0, inode = 0;
        long long size = -1, modifiedNs = -1;
        bool operator==(const DiskStamp&) const = default;
    };
    static DiskStamp StampOf(const std::string& path);
    // What stands under a path: whether anything does, and the digest of its
    // bytes (ContentDigest.h) when it can be read.
    struct DiskContent {
        bool present = false;
        std::optional<std::uint64_t> digest;
        bool operator==(const DiskContent&) const = default;
    };
    static DiskContent ContentOf(const std::string& path);
    // False when the user keeps a file another program changed (the edit then
    // stays unsaved); seen gets what stands under path now, which Write may
    // replace.
    bool MayOverwrite(const std::string& path, DiskContent& seen) const;
    MsgAnswer AskToSave() const;
    std::unique_ptr<QTextDocument> NewText();
    // Writes the file through writer; false when it could not. While it
    // waits for the folder (another process puts files in place there) the
    // wait shows and busy holds the program busy.
    bool Write(CTextWriter& writer, const std::string& path, std::optional<CBusyScope>& busy) const;
    // Writes path (asking first when another program changed it) until it
    // is written or the user keeps the other program's file; false when not
    // written: kept when the user kept it, else writer tells why.
    bool WriteAsked(CTextWriter& writer, const std::string& path, std::optional<CBusyScope>& busy,
                    bool& kept) const;
    // Says why path was not saved (what writer tells of its failure);
    // nothing when the user declined to replace a read-only file.
    static void SaveFailed(const std::string& path, const CTextWriter& writer);

    std::unique_ptr<CTextLines> m_lines;    // the text until it becomes editable
    std::unique_ptr<QTextDocument> m_text;  // the text once it is editable
    std::string m_strPathName;              // empty until the document has a file
    std::string m_strTitle;
    TextEncoding m_encoding = TextEncoding::Gb18030;
    bool m_bCrLf = true;
    bool m_bFinalNewline = true;  // the file's last line ended in a line break
    bool m_bEditsGivenUp = false;
    DiskStamp m_diskStamp;  // of the file when read or last saved
    // The digest of what the file held when read or last saved by this
    // document; nothing while the document has no file of its own.
    std::optional<std::uint64_t> m_diskDigest;
    std::vector<QPointer<CFileEditView>> m_views;
};

}  // namespace vemo
