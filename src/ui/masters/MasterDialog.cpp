/*
 * Edits one master list, with a searchable table on the left and the fields of one record on the
 * right. Refresh() has the editor search and fills the table from its result, so a table row
 * number is also the editor's index of that record. The selection decides what Save() does: a
 * chosen row is changed, no row means a new record. The slots that work on the list run through
 * Guarded(), which tells a database error and keeps the dialog open. OfferChoice() additionally
 * turns the dialog into a picker that leaves a code in m_chosenCode.
 */
#include "ui/masters/MasterDialog.h"

#include "core/db/SqlConnection.h"
#include "core/masters/MasterEditor.h"
#include "core/platform/Cp932.h"
#include "ui/masters/CsvFile.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Files larger than this show a progress bar while they are read.
constexpr std::size_t kProgressBytes = 256 * 1024;
// The preview lists so many problems, and the number of the others.
constexpr std::size_t kPreviewProblems = 20;

// Joins with "\r", the line break used in the message texts, and puts none before the first line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r") + line;
    return text;
}

// Text that code page 932 cannot hold becomes an empty string, so a message may lack it but is
// still shown.
std::string Cp932Of(const QString& text) {
    return FromQt(text).value_or(std::string());
}

// A button of the dialog, at `at` in its row (-1: at the end).
QPushButton* AddButton(QBoxLayout* row, const char* name, const char* caption, int at = -1) {
    auto* button = new QPushButton(QString::fromUtf8(caption));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    row->insertWidget(at, button);
    return button;
}

// With 23 problems the text has the first 20, then "ほか 3 件", then the counts of good and bad rows
// and the question. With 20 or fewer the "ほか" line is left out.
std::string PreviewText(const TImportPreview& preview) {
    std::vector<std::string> lines(
        preview.problems.begin(),
        preview.problems.begin() +
            static_cast<std::ptrdiff_t>(std::min(preview.problems.size(), kPreviewProblems)));
    if (preview.problems.size() > kPreviewProblems)
        lines.push_back(Sj("ほか ") + std::to_string(preview.problems.size() - kPreviewProblems) +
                        Sj(" 件"));
    lines.push_back(Sj("取り込める行: ") + std::to_string(preview.goodRows) +
                    Sj(" 件、誤りのある行 (取り込みません): ") + std::to_string(preview.badRows) +
                    Sj(" 件"));
    lines.push_back(Sj("取り込みますか？"));
    return Joined(lines);
}

} // namespace

// `listed` holds indexes into the editor's Fields(), one for each table column; an index out of
// range throws from at(). Each field gets an edit whether or not it is listed.
MasterDialog::MasterDialog(IMasterEditor& editor, const QString& what,
                           std::vector<std::size_t> listed, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_what(what), m_listed(std::move(listed)) {
    setObjectName(QStringLiteral("MasterDialog"));
    setWindowTitle(what);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    m_search = new ByteEdit("Search", 0, 40, ImeMode::Open);
    m_search->setPlaceholderText(QStringLiteral("コード・フリガナ・名前で検索"));
    left->addWidget(m_search);
    const std::vector<TMasterField> fields = m_editor.Fields();
    m_list = new QTableWidget(0, static_cast<int>(m_listed.size()));
    m_list->setObjectName(QStringLiteral("List"));
    QStringList headers;
    for (const std::size_t field : m_listed)
        headers << QString::fromUtf8(fields.at(field).name);
    m_list->setHorizontalHeaderLabels(headers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumSize(420, 360);
    left->addWidget(m_list);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    // m_fields keeps the order of Fields(), which ShowChosen() and FieldTexts() rely on. Field 0
    // is the code, so it starts with the input method closed.
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::string name = "Field" + std::to_string(f);
        auto* edit =
            new ByteEdit(name.c_str(), static_cast<int>(f), static_cast<int>(fields[f].bytes),
                         f == 0 ? ImeMode::Closed : ImeMode::Open);
        edit->setMinimumWidth(320);
        form->addRow(QString::fromUtf8(fields[f].name), edit);
        m_fields.push_back(edit);
    }
    right->addLayout(form);
    auto* buttons = new QHBoxLayout;
    connect(AddButton(buttons, "New", "新規(&N)"), &QPushButton::clicked, this,
            [this] { Guarded(&MasterDialog::NewRecord); });
    connect(AddButton(buttons, "Save", "登録(&S)"), &QPushButton::clicked, this,
            [this] { Guarded(&MasterDialog::Save); });
    connect(AddButton(buttons, "Delete", "削除(&D)"), &QPushButton::clicked, this,
            [this] { Guarded(&MasterDialog::Delete); });
    right->addLayout(buttons);
    auto* files = new QHBoxLayout;
    connect(AddButton(files, "Import", "取込(&I)..."), &QPushButton::clicked, this,
            [this] { Guarded(&MasterDialog::Import); });
    connect(AddButton(files, "Export", "書出(&E)..."), &QPushButton::clicked, this,
            [this] { Guarded(&MasterDialog::Export); });
    connect(AddButton(files, "Close", "閉じる"), &QPushButton::clicked, this, &QDialog::reject);
    right->addLayout(files);
    m_closeRow = files;
    right->addStretch();
    layout->addLayout(right);

    connect(m_search, &QLineEdit::textChanged, this, [this] { Guarded(&MasterDialog::Refresh); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { Guarded(&MasterDialog::ShowChosen); });
    PressFocusedButtonOnEnter(this);
    // Called directly and not through Guarded(), so a db::SqlError here leaves the constructor and
    // reaches the caller. NewRecord() then puts the dialog in its starting state: no row chosen,
    // empty fields, the code editable.
    Refresh();
    NewRecord();
}

// A database that fails (a lost server, a full disk) is told; the dialog stays.
void MasterDialog::Guarded(void (MasterDialog::*step)()) {
    try {
        (this->*step)();
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("データベースを使えません: ") + cp932::FromUtf8(error.what()).value_or(""),
                    MsgIcon::Error, MsgButtons::OK, this);
    }
}

void MasterDialog::OfferChoice(const std::string& typed) {
    // The row holds Import, Export and Close, so count() - 1 = 2 puts the new button just before
    // Close.
    QPushButton* choose = AddButton(m_closeRow, "Choose", "選択(&O)", m_closeRow->count() - 1);
    connect(choose, &QPushButton::clicked, this, &MasterDialog::Choose);
    connect(m_list, &QTableWidget::activated, this, &MasterDialog::Choose);
    connect(m_search, &QLineEdit::returnPressed, this, &MasterDialog::Choose);
    // The change of text sets off Refresh() through textChanged, so the list is already narrowed
    // to `typed` when the user sees it. Selecting the text lets the next key replace it.
    m_search->SetBytes(typed);
    m_search->selectAll();
    m_search->setFocus();
}

// The row chosen, else the first one listed.
void MasterDialog::Choose() {
    const std::optional<std::size_t> chosen = Chosen();
    // With an empty list there is nothing to hand over, so the dialog stays open.
    if (!chosen && m_list->rowCount() == 0)
        return;
    // The first text of a record is its code.
    m_chosenCode = m_editor.Texts(chosen.value_or(0)).front();
    accept();
}

void MasterDialog::Refresh() {
    // From here on the editor's indexes mean the new result, so the table has to be refilled
    // before a row number is used again.
    const std::size_t found = m_editor.Search(m_search->Bytes(), kListed);
    // Changing the row count can change the selection. Unblocked, that would run ShowChosen() and
    // overwrite the fields while the rows are being replaced.
    const QSignalBlocker quiet(m_list);
    m_list->setRowCount(static_cast<int>(found));
    for (std::size_t r = 0; r < found; ++r) {
        const std::vector<std::string> texts = m_editor.Texts(r);
        for (std::size_t c = 0; c < m_listed.size(); ++c)
            m_list->setItem(static_cast<int>(r), static_cast<int>(c),
                            new QTableWidgetItem(ToQt(texts.at(m_listed[c]))));
    }
}

std::optional<std::size_t> MasterDialog::Chosen() const {
    const QList<QTableWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(chosen.front()->row());
}

// Copies the chosen record into the fields. It does nothing without a selection, so what is typed
// in the fields stays.
void MasterDialog::ShowChosen() {
    const std::optional<std::size_t> chosen = Chosen();
    if (!chosen)
        return;
    const std::vector<std::string> texts = m_editor.Texts(*chosen);
    for (std::size_t f = 0; f < m_fields.size(); ++f)
        m_fields[f]->SetBytes(texts.at(f));
    m_fields.front()->setReadOnly(true); // the code is the record's key
}

void MasterDialog::NewRecord() {
    {
        const QSignalBlocker quiet(m_list);
        // Clearing the selection is what makes the next Save() add a record instead of changing
        // the one shown before.
        m_list->clearSelection();
    }
    for (ByteEdit* field : m_fields)
        field->SetBytes({});
    // Undoes the lock of ShowChosen(), as a new record needs a code of its own.
    m_fields.front()->setReadOnly(false);
    m_fields.front()->setFocus();
}

std::vector<std::string> MasterDialog::FieldTexts() const {
    std::vector<std::string> texts;
    for (const ByteEdit* field : m_fields)
        texts.push_back(field->Bytes());
    return texts;
}

void MasterDialog::Tell(const std::string& cp932) {
    ShowMessage(cp932, MsgIcon::Warning, MsgButtons::OK, this);
}

// Runs `save` and tells its problems, asking first whether to keep a
// registration number whose check digit disagrees; nothing when nothing was stored.
std::optional<TEditorSave> MasterDialog::Stored(const std::function<TEditorSave(bool)>& save) {
    // `save` runs at most twice: first with false, and again with true only if it came back with a
    // question and the user said yes. Problems are looked at after either run.
    TEditorSave saved = save(false);
    if (!saved.question.empty()) {
        if (ShowMessage(saved.question, MsgIcon::Confirmation, MsgButtons::YesNo, this) !=
            ModalResult::Yes)
            return std::nullopt;
        saved = save(true);
    }
    if (!saved.problems.empty()) {
        Tell(Joined(saved.problems));
        return std::nullopt;
    }
    return saved;
}

void MasterDialog::Save() {
    const std::vector<std::string> texts = FieldTexts();
    // The fields belong to an existing record when a row is chosen.
    if (const std::optional<std::size_t> chosen = Chosen()) {
        SaveChange(*chosen, texts);
        return;
    }
    const std::optional<TEditorSave> saved =
        Stored([&](bool keep) { return m_editor.Add(texts, keep); });
    if (!saved)
        return;
    // The fields keep what was typed, so only the code needs correcting before saving again.
    if (saved->result == MasterSave::CodeTaken)
        return Tell(Sj("このコードはもう登録されています: ") + texts.front());
    // Searching for the new code brings the record into the list, whatever was searched before.
    // The explicit Refresh() is needed when the box already held this code, because textChanged
    // does not fire then.
    m_search->SetBytes(texts.front());
    Refresh();
    // Sends the selection signal, so ShowChosen() reloads the fields and locks the code; the next
    // Save() is then a change.
    m_list->selectRow(0);
}

void MasterDialog::SaveChange(std::size_t found, const std::vector<std::string>& texts) {
    // Remembers the last answer given to `save`. If the user agreed to keep a questioned number,
    // it ends up true, and the second Change() below does not bring up the same question again.
    bool kept = false;
    std::optional<TEditorSave> saved = Stored([&](bool keep) {
        kept = keep;
        return m_editor.Change(found, texts, keep);
    });
    if (!saved)
        return;
    if (saved->result == MasterSave::ChangedByAnother) {
        if (ShowMessage(Sj("この") + Cp932Of(m_what) +
                            Sj("は、読み込んだ後にほかのパソコンで変更されています。\r"
                               "この内容で上書きしますか？\r"
                               "(「いいえ」でほかのパソコンの変更を表示します)"),
                        MsgIcon::Confirmation, MsgButtons::YesNo, this) != ModalResult::Yes) {
            // On "No" the record is read again and shown, which replaces what the user had typed
            // with the other computer's values.
            m_editor.Reread(found);
            return ShowChosen();
        }
        // Has to come before the second Change(), which otherwise would meet the same conflict.
        // That call goes past Stored(), as these texts have already been through its question and
        // problems.
        m_editor.Overwrite(found);
        saved = m_editor.Change(found, texts, kept);
    }
    // Either Change() can find the record gone. The Refresh() after it brings the table up to date
    // in this case too.
    if (saved->result == MasterSave::Missing)
        Tell(Sj("この") + Cp932Of(m_what) + Sj("はほかのパソコンで削除されています。"));
    Refresh();
}

void MasterDialog::Delete() {
    const std::optional<std::size_t> chosen = Chosen();
    if (!chosen)
        return;
    // Read before the deletion, because the message afterwards still names the code.
    const std::string code = m_editor.Texts(*chosen).front();
    if (ShowMessage(Cp932Of(m_what) + Sj("「") + code + Sj("」を削除しますか？"),
                    MsgIcon::Confirmation, MsgButtons::YesNo, this) != ModalResult::Yes)
        return;
    // A record that issued documents use is only taken off the list, and the user is told so; a
    // full deletion needs no message.
    if (m_editor.Delete(*chosen) == MasterDelete::Hidden)
        ShowMessage(Sj("発行済みの書類があるため、一覧から外して記録は残しました: ") + code,
                    MsgIcon::Information, MsgButtons::OK, this);
    Refresh();
    // The fields still show the deleted record, and the selected row number may now stand for
    // another one; both are cleared.
    NewRecord();
}

// Works in two steps: ReadImport() parses the file and reports on it, and the editor's Import()
// stores the good rows only after the user agrees. Bad rows are left out and do not stop the
// others, unlike the command line import.
void MasterDialog::Import() {
    const std::optional<QString> path =
        ChooseOpenFile(m_what + QStringLiteral("の取り込み"), QDir::homePath(),
                       QStringLiteral("CSV ファイル (*.csv);;すべてのファイル (*)"), this);
    if (!path)
        return;
    std::string bytes;
    if (const std::optional<QString> problem = ReadCsvFile(*path, bytes))
        return Tell(Cp932Of(*problem));
    // Stays empty for files up to 262144 bytes, and the callback below then does nothing.
    std::optional<QProgressDialog> progress;
    if (bytes.size() > kProgressBytes) {
        // The empty button text leaves out the cancel button, so a read once begun goes to its
        // end.
        progress.emplace(QStringLiteral("読み込んでいます..."), QString(), 0, 1000, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
    }
    const TImportPreview preview =
        m_editor.ReadImport(bytes, [&progress](std::size_t done, std::size_t total) {
            // Scaled to the bar's 0 to 1000: 150000 of 600000 gives 250. Multiplying first keeps
            // the fraction that an integer division would lose, and a total of 0 is skipped to
            // avoid dividing by it.
            if (progress && total)
                progress->setValue(static_cast<int>(done * 1000 / total));
        });
    // Takes the bar away before a message box appears.
    progress.reset();
    // With nothing to import the user gets the problems alone, without being asked.
    if (!preview.readable || preview.goodRows == 0)
        return Tell(Joined(preview.problems) + Sj("\r取り込める行がありません。"));
    if (ShowMessage(PreviewText(preview), MsgIcon::Confirmation, MsgButtons::YesNo, this) !=
        ModalResult::Yes)
        return;
    const std::size_t taken = m_editor.Import();
    ShowMessage(std::to_string(taken) + Sj(" 件を取り込みました。"), MsgIcon::Information,
                MsgButtons::OK, this);
    Refresh();
}

void MasterDialog::Export() {
    const std::optional<QString> path =
        ChooseSaveFile(m_what + QStringLiteral("の書き出し"), QDir::homePath(),
                       QStringLiteral("CSV ファイル (*.csv)"), this);
    if (!path)
        return;
    // The editor's Export() is evaluated before the file is opened, so if it throws, an existing
    // file stays as it is and Guarded() tells a database error.
    if (const std::optional<QString> problem = WriteCsvFile(*path, m_editor.Export()))
        Tell(Cp932Of(*problem));
}
