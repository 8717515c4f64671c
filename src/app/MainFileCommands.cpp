// The main window's side of the File menu: its handlers, what the file
// commands need from it, the recovery file, and the data directory of the
// options page.
#include "app/Main.h"

#include "app/commands/FileCommands.h"
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileSystemKind.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedDocumentStore.h"
#include "core/store/ServerMode.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/files/CheckDataDir.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"
#include "ui/settings/OptionsPage.h"

#include <QAction>
#include <QFile>

#include <filesystem>

namespace {

constexpr int kAddressPage = 0;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

int TfmMain::AskSaveChanges() {
    return static_cast<int>(filecommands::AskSaveChanges(*this));
}

void TfmMain::NewFileClick() {
    filecommands::NewFile(*this);
}

void TfmMain::LoadFileClick() {
    filecommands::OpenFile(*this);
}

bool TfmMain::SaveFileClick() {
    return filecommands::SaveFile(*this);
}

void TfmMain::OverWriteClick() {
    filecommands::OverwriteFile(*this);
}

// The mode's store: the server's, or the data directory's files.
std::unique_ptr<IDocumentStore> TfmMain::Documents() {
    if (m_server->On())
        return DocumentStoreOf(*m_server, m_state.DataPath, m_state.Options);
    auto files = std::make_unique<TSlotDocumentStore>(m_state.DataPath);
    TLocalHistory* history = LocalHistory();
    if (!history)
        return files;
    return std::make_unique<TRecordedDocumentStore>(std::move(files), history->Recorder(),
                                                    m_state.Options, history->SaveRefusal());
}

TLocalHistory* TfmMain::LocalHistory() {
    if (m_server && m_server->On())
        return nullptr; // the server keeps the history
    if (m_history && m_historyPath == m_state.DataPath)
        return m_history.get();
    m_history.reset();
    std::error_code error;
    if (!std::filesystem::is_directory(m_state.DataPath.empty() ? "/" : m_state.DataPath, error))
        return nullptr;
    m_historyPath = m_state.DataPath;
    m_history =
        std::make_unique<TLocalHistory>(m_state.DataPath, OnNetworkFileSystem(m_state.DataPath));
    for (const std::string& message : m_history->StartMessages())
        ShowMessage(message, MsgIcon::Warning, MsgButtons::OK, this);
    if (const std::string missed = m_history->CatchUp(m_state.Options); !missed.empty())
        ShowMessage(missed, MsgIcon::Warning, MsgButtons::OK, this);
    return m_history.get();
}

QWidget* TfmMain::DialogParent() {
    return this;
}

void TfmMain::ReadPages() {
    m_address->ReadHeader();
    m_contents->ReadLines();
}

void TfmMain::ShowNewDocument() {
    m_newDocument = true;
    m_address->ResetMemo();
    m_contents->SetAccountEntryTexts(std::string(8, ' '), std::string(8, ' '));
    m_address->ShowHeader();
    m_contents->ShowLines(0);
    m_contents->Recalc();
    m_contents->ResetScrollBar();
}

void TfmMain::ShowReadDocument() {
    m_newDocument = false;
    TDocument& doc = m_state.Document;
    doc.TopLine = 0;
    m_contents->SetAccountEntryTexts(FormatAmount("%8.0N", StripToInt(doc.Doc.Head.Zenkai.str())),
                                     FormatAmount("%8.0N", StripToInt(doc.Doc.Head.Nyukin.str())));
    m_address->ShowHeader();
    m_contents->ShowLines(0);
    m_contents->ResetScrollBar();
    m_contents->Recalc();
    m_address->ReadHeader();
}

void TfmMain::ShowAddressPage(bool focusFirst) {
    ShowPage(kAddressPage);
    if (focusFirst)
        m_address->FocusFirst();
}

void TfmMain::SetOverwriteEnabled(bool enabled) {
    Action("OverWrite")->setEnabled(enabled);
}

void TfmMain::SettleDocument() {
    m_state.Document.TakeSnapshot();
    m_recovery.Remove();
}

void TfmMain::DiscardRecovery() {
    m_recovery.Remove();
}

void TfmMain::OfferRecovery() {
    if (!m_recovery.Exists())
        return;
    if (ShowMessage(Sj("前回終了時に保存されていない変更があります。復元しますか？"),
                    MsgIcon::Confirmation, MsgButtons::YesNo, this) != ModalResult::Yes) {
        m_recovery.Remove();
        return;
    }
    // Restored as changed and unsaved: the snapshot stays the empty document.
    if (const auto read = m_recovery.Read(m_state.Document); !read.message.empty()) {
        ShowMessage(read.message, MsgIcon::Error, MsgButtons::OK, this);
        return;
    }
    ShowReadDocument();
}

void TfmMain::KeepRecovery() {
    // Failing now, it is tried again at the next keep; meanwhile the document
    // is still in the window.
    if (const std::string reason = m_recovery.Keep(m_state.Document); !reason.empty())
        qWarning("%s", qPrintable(ToQt(reason)));
}

void TfmMain::KeepUnsavedWorkAtEnd() {
    const UnattendedMessages unattended;
    // A number column that holds no number stops the commit of its page;
    // what the page committed before it is kept.
    const auto commit = [](auto read) {
        try {
            read();
        } catch (const EConvertError&) {
        }
    };
    commit([this] { m_address->ReadHeader(); });
    commit([this] { m_contents->ReadLines(); });
    KeepRecovery();
}

bool TfmMain::CommitSessionData(bool mayAsk) {
    if (!mayAsk) {
        KeepUnsavedWorkAtEnd();
        return true;
    }
    if (!FormCloseQuery())
        return false;
    // Saved or given up: not kept, and not asked about again when the session
    // closes the window.
    SettleDocument();
    return true;
}

void TfmMain::CheckDataDirOnOptionsPage() {
    if (!CheckDataDir(m_state.DataPath, datadir::Mode::Read, true, this))
        m_state.DataPath = paths::NormalizeDataPath(paths::ProgramDir());
    m_options->SetFileDir(m_state.DataPath);
}

void TfmMain::ChooseDataDirClick() {
    const QString start = QFile::decodeName(
        QByteArray::fromStdString(m_state.DataPath.empty() ? "/" : m_state.DataPath));
    const auto chosen = ChooseDirectory(QStringLiteral("データの保存場所(パス)"), start, this);
    if (!chosen)
        return;
    const std::string path = paths::NormalizeDataPath(LocalPath(*chosen));
    if (!DriveFromDataPath(path)) {
        // The settings file is code page 932: the name could not be stored.
        ShowMessage(Format(Sj("フォルダ %s の名前には、設定ファイルに記録できない文字があります。"
                              "\n別のフォルダを選んで下さい。"),
                           {paths::ForMessage(path)}),
                    MsgIcon::Warning, MsgButtons::OK, this);
    } else if (CheckDataDir(path, datadir::Mode::Read, true, this)) {
        m_state.DataPath = path;
    }
    m_options->SetFileDir(m_state.DataPath);
}
