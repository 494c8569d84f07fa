// The data-file editor's document: the text of one file, shown by one or more
// views. It remembers the encoding and line ends the file was read in, so
// saving writes the file back the way it came.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/Encoding.h"

namespace vemo {

class CFileEditView;

class CFileEditDoc : public QObject {
    Q_OBJECT
public:
    explicit CFileEditDoc(QObject* parent = nullptr);
    ~CFileEditDoc() override;

    // An empty document named like "Vemowi1"; saved later in GB18030, CR LF.
    void OnNewDocument(const std::string& title);
    // Reads the file; false (after a message naming the file) when it cannot.
    bool OnOpenDocument(const std::string& path);
    // Writes the text in the file's own encoding and line ends; false (after a
    // message) when the file cannot be written. The document then takes the
    // new path.
    bool OnSaveDocument(const std::string& path);

    QTextDocument* Document() { return &m_text; }
    const std::string& PathName() const { return m_strPathName; }
    const std::string& Title() const { return m_strTitle; }
    bool IsModified() const { return m_text.isModified(); }
    TextEncoding Encoding() const { return m_encoding; }
    bool CrLf() const { return m_bCrLf; }

    // Asks whether to keep unsaved edits (Yes saves, No drops them, Cancel
    // keeps the document open); true when the document may be closed.
    bool SaveModified();
    // Saves under the document's path, or under a path the user chooses when
    // there is none yet or bAskPath is set (Save As); false when not saved.
    bool DoSave(bool bAskPath);

    // Views register themselves; the document goes when its last view goes.
    void AddView(CFileEditView* view);
    void RemoveView(CFileEditView* view);
    std::vector<CFileEditView*> Views() const;

signals:
    void lastViewClosed(CFileEditDoc* doc);
    void titleChanged();

private:
    QTextDocument m_text;
    std::string m_strPathName;  // empty until the document has a file
    std::string m_strTitle;
    TextEncoding m_encoding = TextEncoding::Gb18030;
    bool m_bCrLf = true;
    bool m_bFinalNewline = true;  // the file's last line ended in a line break
    std::vector<QPointer<CFileEditView>> m_views;
};

}  // namespace vemo
