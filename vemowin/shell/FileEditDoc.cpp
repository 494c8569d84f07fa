#include "vemowin/shell/FileEditDoc.h"

#include <sys/stat.h>

#include <QPlainTextDocumentLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/CommandFailure.h"
#include "platform/ContentDigest.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "platform/qt/FileDialogLocale.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {
namespace {

// The editor holds the file's bytes and, once the text is changed, a text
// document many times their size: a larger file is refused before any of it
// is read, rather than filling the memory first.
constexpr long long kMaxEditorFileBytes = 1LL << 30;

// False, after saying so, when path is a file too large to edit.
bool SmallEnoughToEdit(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return true;  // the reader says why
    if (info.st_size <= kMaxEditorFileBytes) return true;
    ShowMessage(FormatText("文件'%s'有 %s, 超过编辑器能打开的 %s, 无法打开!", path.c_str(),
                           FileSizeText(info.st_size).toStdString().c_str(),
                           FileSizeText(kMaxEditorFileBytes).toStdString().c_str()),
                kAppTitle, MsgIcon::Warning);
    return false;
}

}  // namespace

CFileEditDoc::CFileEditDoc(QObject* parent)
    : QObject(parent), m_lines(std::make_unique<CTextLines>()) {}

std::unique_ptr<QTextDocument> CFileEditDoc::NewText() {
    auto text = std::make_unique<QTextDocument>();
    // Views are plain-text views; they need this layout on a shared document.
    text->setDocumentLayout(new QPlainTextDocumentLayout(text.get()));
    // The views' font and wrapping, here before there is any text to lay out.
    text->setDefaultFont(CFileEditView::EditorFont());
    QTextOption option = text->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    text->setDefaultTextOption(option);
    connect(text.get(), &QTextDocument::modificationChanged, this, &CFileEditDoc::titleChanged);
    connect(text.get(), &QTextDocument::contentsChanged, this, &CFileEditDoc::ForgetGivenUp);
    return text;
}

CFileEditDoc::~CFileEditDoc() = default;

void CFileEditDoc::OnNewDocument(const std::string& title) {
    m_strPathName.clear();
    m_strTitle = title;
    m_encoding = TextEncoding::Gb18030;
    m_bCrLf = true;
    m_bFinalNewline = true;
    m_diskDigest.reset();
    m_lines.reset();  // a new document is for typing into
    m_text = NewText();
    emit titleChanged();
}

bool CFileEditDoc::OnOpenDocument(const std::string& path) {
    if (!SmallEnoughToEdit(path)) return false;
    const DiskStamp stamp = StampOf(path);
    TextFileBytes file;
    if (!ReadTextFileBytes(path, file)) {
        ShowMessage(FormatText("打开文件'%s'出错!", path.c_str()), kAppTitle, MsgIcon::Warning);
        return false;
    }
    CContentDigest digest;
    digest.Add(file.bytes);
    m_diskDigest = digest.Value();
    m_encoding = file.encoding;
    m_bCrLf = file.crlf;
    m_bFinalNewline = file.finalNewline;
    m_text.reset();
    m_lines = std::make_unique<CTextLines>(std::move(file));
    m_strPathName = path;
    m_strTitle = path.substr(DirectoryOf(path).size());
    m_diskStamp = stamp;
    emit titleChanged();
    return true;
}

CFileEditDoc::DiskStamp CFileEditDoc::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino),
            static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

CFileEditDoc::DiskContent CFileEditDoc::ContentOf(const std::string& path) {
    DiskContent content;
    content.digest = DigestOfFile(path);
    struct stat info {};
    content.present = content.digest || ::stat(path.c_str(), &info) == 0 || errno != ENOENT;
    return content;
}

bool CFileEditDoc::MayOverwrite(const std::string& path, DiskContent& seen) const {
    seen = ContentOf(path);
    const bool own = m_diskDigest && !m_strPathName.empty() &&
                     CanonicalPath(path) == CanonicalPath(m_strPathName);
    // A file deleted meanwhile loses nothing by being written again.
    if (!own || !seen.present || seen.digest == m_diskDigest) return true;
    return ShowMessage(FormatText("文件'%s'已被其他程序修改。是否覆盖?", path.c_str()), kAppTitle,
                       MsgIcon::Question, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes;
}

bool CFileEditDoc::ChangedOnDisk() const {
    return !m_strPathName.empty() && StampOf(m_strPathName) != m_diskStamp;
}

void CFileEditDoc::KeepApartFromFile() {
    m_strPathName.clear();
    m_diskStamp = {};
    m_diskDigest.reset();
    emit titleChanged();
}

QTextDocument* CFileEditDoc::Document() {
    if (m_lines) {
        const std::unique_ptr<CTextLines> lines = std::move(m_lines);  // editable from here on
        m_text = NewText();
        m_text->setPlainText(lines->JoinedLines());
        m_text->setModified(false);
        m_text->clearUndoRedoStacks();
        emit becameEditable();
    }  // the lines the views showed go once every view has left them
    return m_text.get();
}

QString CFileEditDoc::PlainText() const {
    return m_lines ? m_lines->Text() : m_text->toPlainText();
}

bool CFileEditDoc::Write(CTextWriter& writer, const std::string& path,
                         std::optional<CBusyScope>& busy) const {
    writer.TakeTextAsGiven();
    if (m_lines) {
        // A text never edited goes back as the bytes it was read from: its
        // mixed line ends, no-break spaces and bytes no encoding reads stay.
        if (!writer.Open(path, TextEncoding::Utf8, false)) return false;
        constexpr size_t kPiece = size_t{1} << 20;  // the writer copies what it is given
        const std::string_view bytes = m_lines->FileBytes();
        for (size_t at = 0; at < bytes.size(); at += kPiece)
            writer.WriteRaw(bytes.substr(at, kPiece));
    } else {
        if (!writer.Open(path, m_encoding, m_bCrLf)) return false;
        // The text of a file that ended in a line break holds that break already.
        writer.Write(m_text->toPlainText().toStdString());
    }
    // A run putting its results in place holds the folder for moments; a
    // longer wait shows, as a run's does, and 取消 gives it up. Meanwhile
    // the program is busy, as during a run: no run may write the folder
    // under the save, nor the program close.
    const std::unique_ptr<Progress> progress = MakeWindowProgress();
    FolderLockWait wait(*progress, DirectoryOf(path), "等待保存文件");
    writer.SetWait([&busy, shown = wait.Wait()] {
        if (CVemowinApp* app = CVemowinApp::Instance(); app && !busy) busy.emplace(*app);
        return shown();
    });
    return writer.Close();
}

bool CFileEditDoc::WriteAsked(CTextWriter& writer, const std::string& path,
                              std::optional<CBusyScope>& busy, bool& kept) const {
    writer.KeepDigest();
    DiskContent seen;
    for (;;) {
        if (!MayOverwrite(path, seen)) {
            kept = true;
            return false;
        }
        // Under the folder's lock, which every save and run of the program
        // takes to put a file in place: another copy's save in the meantime
        // (while this one was written, or waited for the folder) is asked
        // about again rather than overwritten.
        writer.SetReplaceCheck([&path, &seen] { return ContentOf(path) == seen; });
        if (Write(writer, path, busy)) return true;
        if (!writer.Refused()) return false;
    }
}

bool CFileEditDoc::OnSaveDocument(const std::string& path) {
    CTextWriter writer;
    // Busy while the save waits (Write), until the document has taken the
    // saved file: the end of busy looks for files written meanwhile.
    std::optional<CBusyScope> busy;
    // What the file gets is the text as it stands now; an edit made while
    // the save waits stays an unsaved edit.
    const int revision = m_text ? m_text->revision() : -1;
    // Memory too short for the text, or a converter the system cannot open,
    // fails the save alone: told, with the edit kept for another try.
    bool written = false, kept = false;
    if (!RunTellingFailure([&] { written = WriteAsked(writer, path, busy, kept); },
                           "保存文件'" + path + "'", kAppTitle))
        return false;
    if (!written) {
        writer.Discard();
        if (!kept) SaveFailed(path, writer);
        return false;
    }
    m_strPathName = path;
    m_strTitle = path.substr(DirectoryOf(path).size());
    m_diskStamp = StampOf(path);
    m_diskDigest = writer.Digest();
    // The file holds the text, which every program reading it now sees: the
    // save is done, and said to be in doubt only as far as a power cut goes.
    if (m_text && m_text->revision() == revision) m_text->setModified(false);
    emit titleChanged();
    if (const int error = writer.FolderSyncError())
        ShowMessage(
            FormatText("文件'%s'已保存, 但文件夹'%s'没能同步到磁盘: %s。"
                       "断电或系统崩溃后, 该文件可能回到保存前的样子。",
                       path.c_str(), FolderName(DirectoryOf(path)).c_str(), std::strerror(error)),
            kAppTitle, MsgIcon::Warning);
    return true;
}

MsgAnswer CFileEditDoc::AskToSave() const {
    return ShowMessage(FormatText("是否保存对 %s 的更改?", m_strTitle.c_str()), kAppTitle,
                       MsgIcon::Question, MsgButtons::YesNoCancel);
}

void CFileEditDoc::SaveFailed(const std::string& path, const CTextWriter& writer) {
    const int error = writer.Error();
    if (error == ECANCELED) return;  // the user chose to keep a read-only file as it is
    if (writer.FolderBusy()) {
        ShowMessage(FolderBusyText(DirectoryOf(path), writer.FolderReadLocked()) + ", 文件'" +
                        path + "'没有保存。编辑仍在窗口中，可稍后再保存。",
                    kAppTitle, MsgIcon::Warning);
        return;
    }
    // Another's file is never taken over: the edit stays for a file of the user's own.
    if (const std::string foreign = ForeignFileText(path); !foreign.empty()) {
        ShowMessage("不能保存。" + foreign + "可用“另存为”存到别处。", kAppTitle, MsgIcon::Warning);
        return;
    }
    const std::string folder = DirectoryOf(path);
    if (error == EROFS) {
        ShowMessage(FormatText("不能保存文件'%s'：%s。文件未改动，可用“另存为”存到别处。",
                               path.c_str(), ReadOnlyDiskText(path).c_str()),
                    kAppTitle, MsgIcon::Warning);
        return;
    }
    // The file is written beside itself first and then put in its place: a
    // folder that takes no new file takes no save, however writable the file.
    if (!FolderWritable(folder)) {
        ShowMessage(
            FormatText("不能保存文件'%s'：文件夹'%s'不可写。文件未改动，可用“另存为”存到别处。",
                       path.c_str(), FolderName(folder).c_str()),
            kAppTitle, MsgIcon::Warning);
        return;
    }
    WriteFileError(path, error);
}

bool CFileEditDoc::SaveModified() {
    if (!IsModified()) return true;
    MsgAnswer answer = AskToSave();
    if (answer == MsgAnswer::Cancel) return false;
    if (answer == MsgAnswer::No) return true;
    return DoSave(false);
}

bool CFileEditDoc::SaveOrGiveUpEdits() {
    if (!IsModified()) return true;
    MsgAnswer answer = AskToSave();
    if (answer == MsgAnswer::Cancel) return false;
    if (answer == MsgAnswer::Yes) return DoSave(false);
    m_bEditsGivenUp = true;
    return true;
}

bool CFileEditDoc::DoSave(bool bAskPath) {
    std::string path = m_strPathName;
    if (path.empty() || bAskPath) {
        std::string dir = m_strPathName.empty() ? strDataPath : DirectoryOf(m_strPathName);
        auto chosen =
            Platform().SaveFileDialog("另存为", {{"所有文件(*.*)", "*.*"}}, dir, m_strTitle);
        if (!chosen) return false;
        path = *chosen;
    }
    return OnSaveDocument(path);
}

void CFileEditDoc::AddView(CFileEditView* view) {
    m_views.emplace_back(view);
    emit titleChanged();
}

void CFileEditDoc::RemoveView(CFileEditView* view) {
    std::erase_if(m_views,
                  [view](const QPointer<CFileEditView>& v) { return v.isNull() || v == view; });
    if (m_views.empty())
        emit lastViewClosed(this);
    else
        emit titleChanged();
}

std::vector<CFileEditView*> CFileEditDoc::Views() const {
    std::vector<CFileEditView*> views;
    for (const auto& v : m_views)
        if (v) views.push_back(v);
    return views;
}

}  // namespace vemo
