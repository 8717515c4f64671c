// The options page: its controls, made when the page is first needed, and
// the handlers they are connected to.
#include "ui/settings/OptionsPage.h"

#include "core/settings/OptionFields.h"
#include "core/settings/Tourokuno.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FocusTracker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>
#include <utility>

namespace {

// These limits count bytes, and the layout takes a full-width character as two of them: 34 bytes
// hold 17 such characters, and 4 bytes hold two.
constexpr int kCompanyLimit = 34;
constexpr int kGengoLimit = 4;
constexpr int kKeisyoLimit = 4;
constexpr int kOffsetLimit = 4;
// Room for a pattern longer than any that fits, so that the check names what is too long.
constexpr int kSeiriFormatLimit = 24;

QString Qt8(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void AddItems(QComboBox* list, std::span<const char* const> items) {
    for (const char* item : items) {
        list->addItem(Qt8(item));
    }
}

// Adding the first item to an empty combo box makes it current, so a filled list starts at index
// 0. The lists are filled before ConnectHandlers runs, so this change of index reaches no handler
// of the page.
QComboBox* MakeList(const char* objectName, int tag, std::span<const char* const> items,
                    QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setProperty("Tag", tag);
    AddItems(list, items);
    return list;
}

} // namespace

// Each entry names a member rather than a field object, so the table can be static while the
// fields are still null; `this->*field.edit` finds the field when it is used. The honorific maps
// to the edit inside its list, not to the list. The array size must equal the number of entries: a
// missing one would leave a null member pointer for EnsureBuilt to follow.
const std::array<OptionsPage::TextField, 16> OptionsPage::kTextFields{{
    {SettingKey::Meisyo, &OptionsPage::m_meisyo},
    {SettingKey::Adrs1, &OptionsPage::m_adrs1},
    {SettingKey::Adrs2, &OptionsPage::m_adrs2},
    {SettingKey::Telno, &OptionsPage::m_telno},
    {SettingKey::Furi1, &OptionsPage::m_furi1},
    {SettingKey::Furi2, &OptionsPage::m_furi2},
    {SettingKey::Syohi, &OptionsPage::m_syohi},
    {SettingKey::Gengo, &OptionsPage::m_gengo},
    {SettingKey::Keisyo, &OptionsPage::m_keisyoEdit},
    {SettingKey::Skip1v, &OptionsPage::m_skip1v},
    {SettingKey::Skip1h, &OptionsPage::m_skip1h},
    {SettingKey::Skip21, &OptionsPage::m_skip2v},
    {SettingKey::Skip22, &OptionsPage::m_skip2h},
    {SettingKey::Tourokuno, &OptionsPage::m_tourokuno},
    {SettingKey::Syohi2, &OptionsPage::m_syohi2},
    {SettingKey::SeiriFormat, &OptionsPage::m_seiriFormat},
}};

// No control is made here. A null m_body marks the page as not built, and until EnsureBuilt runs
// the control pointers stay null.
OptionsPage::OptionsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey)) {
    setObjectName("TabSheet3");
}

// The order matters: the body comes first because the controls are its children, the layout and
// the connections need the controls, and the held values go in last. Since m_body is also the
// built flag, a second call returns at once and the handlers that test it now reach the controls.
void OptionsPage::EnsureBuilt() {
    if (m_body) {
        return;
    }
    m_body = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    CreateControls();
    LayOutControls();
    ConnectHandlers();
    // What the page holds so far.
    for (const TextField& field : kTextFields) {
        (this->*field.edit)->SetBytes(m_texts[field.key]);
    }
    m_meisai->setCurrentIndex(m_meisaiIndex);
    m_goukei->setCurrentIndex(m_goukeiIndex);
    m_hasu->setCurrentIndex(m_hasuIndex);
    m_uchizei->setCurrentIndex(m_uchizeiIndex);
    // The call is needed although the list's signal is connected: setting the index a list already
    // has emits nothing. With m_goukeiIndex 0 and the list at 0 after filling, the parts button
    // would otherwise not get its enabled state.
    O_goukeiChange();
    m_prnPos->setText(QString::fromLatin1(m_prnPosCaption.c_str()));
    SetFileDir(m_fileDirPath);
    // Qt leaves a child made under an already visible parent hidden until it is shown explicitly,
    // which is the case when showEvent builds the page. Built earlier, as through FocusFirst on a
    // hidden page, the body appears together with the page.
    if (isVisible()) {
        m_body->show();
    }
}

void OptionsPage::showEvent(QShowEvent* event) {
    EnsureBuilt();
    QWidget::showEvent(event);
}

OptionsPage::~OptionsPage() {
    // Without a body no event filter was installed, and KeyDownWidgets would return null pointers.
    if (!m_body) {
        return;
    }
    // The fields outlive this part of the page while QWidget deletes them.
    for (QWidget* widget : KeyDownWidgets()) {
        widget->removeEventFilter(this);
    }
}

// Needs m_body, the direct or indirect parent of every control here; Qt's parent ownership deletes
// them, so the page's pointers own nothing.
void OptionsPage::CreateControls() {
    auto company = [this](const char* name, int tag) {
        return new ByteEdit(name, tag, kCompanyLimit, ImeMode::Open, m_body);
    };
    m_meisyo = company("O_meisyo", 301);
    m_adrs1 = company("O_adrs1", 302);
    m_adrs2 = company("O_adrs2", 303);
    m_telno = company("O_telno", 304);
    m_furi1 = company("O_furi1", 305);
    m_furi2 = company("O_furi2", 306);
    m_tourokuno = new ByteEdit("O_tourokuno", 320, kTourokunoFieldBytes, ImeMode::Closed, m_body);
    m_syohi = new ByteEdit("O_syohi", 310, kTaxRateDigits, ImeMode::Disabled, m_body);
    m_syohi2 = new ByteEdit("O_syohi2", 321, kTaxRateDigits, ImeMode::Disabled, m_body);
    m_hasu = MakeList("O_hasu", 322, TaxRoundings(), m_body);
    m_uchizei = MakeList("O_uchizei", 324, PriceTaxes(), m_body);
    m_seiriFormat = new ByteEdit("O_seiriFormat", 323, kSeiriFormatLimit, ImeMode::Closed, m_body);
    m_seiriFormat->setToolTip(
        Qt8("{yyyy} {yy} {mm} {dd} は作成日、{nnn} は連番 (n の数が桁数)。空欄: 番号を付けません"));
    m_gengo = new ByteEdit("O_gengo", 311, kGengoLimit, ImeMode::Open, m_body);

    m_keisyo = MakeList("O_Keisyo", 312, {}, m_body);
    m_keisyo->setEditable(true);
    // Enter on a typed honorific must not add it to the list, which offers only the items of
    // Honorifics.
    m_keisyo->setInsertPolicy(QComboBox::NoInsert);
    m_keisyoEdit = new ByteEdit("O_KeisyoEdit", 312, kKeisyoLimit, ImeMode::Open, m_keisyo);
    // The list takes ownership of this edit and drops the one setEditable made, so a typed
    // honorific comes under the four-byte limit.
    m_keisyo->setLineEdit(m_keisyoEdit);
    AddItems(m_keisyo, Honorifics());
    SetImeMode(m_keisyo, ImeMode::Open);
    // Filling the list selected its first item and put that text into the edit. Index -1 clears
    // both, and EnsureBuilt then sets the text the page holds.
    m_keisyo->setCurrentIndex(-1);

    m_dirSelect = new QPushButton(Qt8("参照..."), m_body);
    m_dirSelect->setObjectName("DirSelect");
    m_dirSelect->setProperty("Tag", 313);

    auto offset = [this](const char* name, int tag) {
        return new ByteEdit(name, tag, kOffsetLimit, ImeMode::Disabled, m_body);
    };
    m_skip1v = offset("O_skip1v", 314);
    m_skip1h = offset("O_skip1h", 315);
    m_skip2v = offset("O_skip2v", 316);
    m_skip2h = offset("O_skip2h", 317);

    m_meisai = MakeList("O_meisai", 318, DetailSlipForms(), m_body);
    m_goukei = MakeList("O_goukei", 319, TotalInvoiceForms(), m_body);

    m_fileDir = new QLineEdit(m_body);
    m_fileDir->setObjectName("FileDir");
    // A read-only edit still lets the path be selected and copied.
    m_fileDir->setReadOnly(true);
    m_fileDir->setFocusPolicy(Qt::ClickFocus); // no tab stop

    m_prnPos = new QPushButton("UCB", m_body);
    m_prnPos->setObjectName("O_PrnPos");
    m_prnPos->setToolTip(Qt8("請求書印字箇所(U:上段,C:中段,B:下段)"));

    m_button1 = new QPushButton(Qt8("この設定を記憶"), m_body);
    m_button1->setObjectName("Button1");

    m_okMsg = new QLabel("SAVE OK", m_body);
    m_okMsg->setObjectName("OkMsg");
    m_okMsg->setStyleSheet("color: red;");
    m_okMsg->hide();

    // Enter is handled only in the edits listed here, and KeyDownWidgets starts from the same
    // array. m_keisyoEdit is left out, so it gets the page keys, but its Enter goes on to the
    // list. All 15 places must be filled, since each pointer is dereferenced when the filters are
    // installed.
    m_edits = {m_meisyo, m_adrs1,  m_adrs2,  m_telno,  m_furi1,     m_furi2,  m_syohi,      m_gengo,
               m_skip1v, m_skip1h, m_skip2v, m_skip2h, m_tourokuno, m_syohi2, m_seiriFormat};
    NameFields();
}

// What a screen reader says for each field: its caption on the page, with the
// line or the direction where one caption stands for several fields.
void OptionsPage::NameFields() {
    const std::pair<QWidget*, const char*> names[] = {
        {m_meisyo, "自社の名称"},
        {m_tourokuno, "登録番号"},
        {m_adrs1, "自社の住所 1行目"},
        {m_adrs2, "自社の住所 2行目"},
        {m_telno, "自社の住所 3行目"},
        {m_furi1, "振込先指定 1行目"},
        {m_furi2, "振込先指定 2行目"},
        {m_syohi, "消費税率"},
        {m_gengo, "元号"},
        {m_keisyo, "宛名の敬称"},
        {m_syohi2, "軽減税率"},
        {m_hasu, "消費税の端数"},
        {m_uchizei, "新しい書類の価格"},
        {m_seiriFormat, "整理番号の形式"},
        {m_fileDir, "データの保存場所"},
        {m_skip1v, "各種明細書の印字位置 縦"},
        {m_skip1h, "各種明細書の印字位置 横"},
        {m_meisai, "各種明細書の帳票"},
        {m_skip2v, "合計請求書の印字位置 縦"},
        {m_skip2h, "合計請求書の印字位置 横"},
        {m_goukei, "合計請求書の帳票"},
    };
    for (const auto& [field, name] : names) {
        field->setAccessibleName(Qt8(name));
    }
}

void OptionsPage::ConnectHandlers() {
    // The filter brings key presses to eventFilter, which offers them to the page keys before it
    // looks for Enter.
    for (QWidget* widget : KeyDownWidgets()) {
        widget->installEventFilter(this);
    }
    // Leaving any one offset normalises the offsets and stores the whole page.
    for (ByteEdit* edit : {m_skip1v, m_skip1h, m_skip2v, m_skip2h}) {
        focustracker::OnLeave(edit, [this] { O_skipExit(); });
    }
    // Entering remembers the rate that leaving compares against. With 10 on entry and 8 typed,
    // O_syohiExit asks TaxRateChangeMessage about 8 against 10; after showing a message it
    // remembers 8.
    focustracker::OnEnter(m_syohi, [this] { O_syohiEnter(); });
    focustracker::OnLeave(m_syohi, [this] { O_syohiExit(); });
    // The results of this check and the next are dropped here, because each puts the focus back
    // itself when it refuses.
    focustracker::OnLeave(m_tourokuno, [this] { O_tourokunoExit(); });
    focustracker::OnLeave(m_seiriFormat, [this] { O_seiriFormatExit(); });
    connect(m_goukei, &QComboBox::currentIndexChanged, this, [this] { O_goukeiChange(); });
    connect(m_prnPos, &QPushButton::clicked, this, [this] { O_PrnPosClick(); });
    connect(m_button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The page only passes the request on; the new directory comes back through SetFileDir.
    connect(m_dirSelect, &QPushButton::clicked, this, [this] { emit ChooseDataDirRequested(); });
}

// Building first means the caller gets a real label even before the page was shown; it starts
// hidden.
QLabel* OptionsPage::OkMsg() {
    EnsureBuilt();
    return m_okMsg;
}

void OptionsPage::FocusFirst() {
    EnsureBuilt();
    m_meisyo->setFocus();
}
