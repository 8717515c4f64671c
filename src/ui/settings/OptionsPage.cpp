#include "ui/settings/OptionsPage.h"

#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/settings/StoredSettings.h"
#include "core/settings/Tourokuno.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FocusTracker.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace {

constexpr int kCompanyLimit = 34;
constexpr int kSyohiLimit = 2; // two digits: today's rate is 10 %
// "T" and 13 digits, typed full-width if need be: normalised on leaving.
constexpr int kTourokunoLimit = 28;
constexpr int kGengoLimit = 4;
constexpr int kKeisyoLimit = 4;
constexpr int kOffsetLimit = 4;

constexpr const char* kMeisaiItems[] = {"調整欄無：B5", "調整欄無：A4", "調整欄有：B5",
                                        "調整欄有：A4"};
constexpr const char* kGoukeiItems[] = {"ｵﾘｼﾞﾅﾙ Ａ４縦", "HISAGO GB942", "HISAGO GB1147",
                                        "HISAGO GB1188", "HISAGO GB1189"};
constexpr const char* kKeisyoItems[] = {"御中", "様", "殿", "宛"};
// The items of O_hasu, in the order of the option Hasu.
constexpr const char* kHasuItems[] = {"切り捨て", "四捨五入", "切り上げ"};

constexpr int kTourokunoTag = 320;
constexpr int kSyohi2Tag = 321;

QString Qt8(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QComboBox* MakeList(const char* objectName, int tag, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setProperty("Tag", tag);
    return list;
}

// The width of an edit that shows `bytes` bytes of full-width characters
// (two bytes each) with its frame, so the field ends where typing stops.
int FullWidthFieldWidth(const QLineEdit* edit, int bytes) {
    const QString widest(bytes / 2, QChar(0x3000)); // the ideographic blank
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    const int text = edit->fontMetrics().horizontalAdvance(widest) +
                     (bytes % 2) * edit->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Room for QLineEdit's inner margin of two pixels a side and the cursor
    // after the last character.
    const QSize contents(text + margins.left() + margins.right() + 2 * 2 + 6,
                         edit->sizeHint().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
}

bool IsEnterKey(int qtKey) {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

} // namespace

const std::array<OptionsPage::TextField, 15> OptionsPage::kTextFields{{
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
}};

OptionsPage::OptionsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey)) {
    setObjectName("TabSheet3");
}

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
    O_goukeiChange();
    m_prnPos->setText(QString::fromLatin1(m_prnPosCaption.c_str()));
    SetFileDir(m_fileDirPath);
    if (isVisible()) {
        m_body->show();
    }
}

void OptionsPage::showEvent(QShowEvent* event) {
    EnsureBuilt();
    QWidget::showEvent(event);
}

OptionsPage::~OptionsPage() {
    if (!m_body) {
        return;
    }
    // The fields outlive this part of the page while QWidget deletes them.
    for (QWidget* widget : KeyDownWidgets()) {
        widget->removeEventFilter(this);
    }
}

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
    m_tourokuno =
        new ByteEdit("O_tourokuno", kTourokunoTag, kTourokunoLimit, ImeMode::Closed, m_body);
    m_syohi = new ByteEdit("O_syohi", 310, kSyohiLimit, ImeMode::Disabled, m_body);
    m_syohi2 = new ByteEdit("O_syohi2", kSyohi2Tag, kSyohiLimit, ImeMode::Disabled, m_body);
    m_hasu = MakeList("O_hasu", 322, m_body);
    for (const char* item : kHasuItems) {
        m_hasu->addItem(Qt8(item));
    }
    m_gengo = new ByteEdit("O_gengo", 311, kGengoLimit, ImeMode::Open, m_body);

    m_keisyo = MakeList("O_Keisyo", 312, m_body);
    m_keisyo->setEditable(true);
    m_keisyo->setInsertPolicy(QComboBox::NoInsert);
    m_keisyoEdit = new ByteEdit("O_KeisyoEdit", 312, kKeisyoLimit, ImeMode::Open, m_keisyo);
    m_keisyo->setLineEdit(m_keisyoEdit);
    for (const char* item : kKeisyoItems) {
        m_keisyo->addItem(Qt8(item));
    }
    SetImeMode(m_keisyo, ImeMode::Open);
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

    m_meisai = MakeList("O_meisai", 318, m_body);
    for (const char* item : kMeisaiItems) {
        m_meisai->addItem(Qt8(item));
    }
    m_goukei = MakeList("O_goukei", 319, m_body);
    for (const char* item : kGoukeiItems) {
        m_goukei->addItem(Qt8(item));
    }

    m_fileDir = new QLineEdit(m_body);
    m_fileDir->setObjectName("FileDir");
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

    m_edits = {m_meisyo, m_adrs1,  m_adrs2,  m_telno,  m_furi1,  m_furi2,     m_syohi,
               m_gengo,  m_skip1v, m_skip1h, m_skip2v, m_skip2h, m_tourokuno, m_syohi2};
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

QLabel* OptionsPage::Caption(const char* utf8) {
    return new QLabel(Qt8(utf8), m_body);
}

void OptionsPage::LayOutControls() {
    const int byteWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (QComboBox* list : {m_keisyo, m_meisai, m_goukei, m_hasu}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    m_keisyo->setMinimumWidth(byteWidth * (kKeisyoLimit + 6));
    for (ByteEdit* edit : {m_syohi, m_syohi2, m_gengo, m_skip1v, m_skip1h, m_skip2v, m_skip2h}) {
        edit->setFixedWidth(byteWidth * (edit->ByteLimit() + 3));
    }
    for (ByteEdit* edit : {m_meisyo, m_adrs1, m_adrs2, m_telno, m_furi1, m_furi2}) {
        edit->setFixedWidth(FullWidthFieldWidth(edit, edit->ByteLimit()));
    }
    m_tourokuno->setFixedWidth(byteWidth * 17);

    auto* grid = new QGridLayout;
    grid->addWidget(Caption("自社の名称"), 0, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(m_meisyo);
    name->addSpacing(12);
    name->addWidget(Caption("登録番号"));
    name->addWidget(m_tourokuno);
    name->addStretch();
    grid->addLayout(name, 0, 1, 1, 3);
    grid->addWidget(Caption("自社の住所"), 1, 0);
    grid->addWidget(m_adrs1, 1, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_adrs2, 2, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_telno, 3, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(Caption("振込先指定"), 4, 0);
    grid->addWidget(m_furi1, 4, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_furi2, 5, 1, 1, 3, Qt::AlignLeft);

    auto* rate = new QHBoxLayout;
    rate->addWidget(m_syohi);
    rate->addWidget(Caption("％"));
    rate->addSpacing(24);
    rate->addWidget(Caption("元 号"));
    rate->addWidget(m_gengo);
    rate->addSpacing(24);
    rate->addWidget(Caption("宛名の敬称"));
    rate->addWidget(m_keisyo);
    rate->addStretch();
    grid->addWidget(Caption("消費税率"), 6, 0);
    grid->addLayout(rate, 6, 1, 1, 3);

    auto* reduced = new QHBoxLayout;
    reduced->addWidget(m_syohi2);
    reduced->addWidget(Caption("％"));
    reduced->addSpacing(24);
    reduced->addWidget(Caption("消費税の端数"));
    reduced->addWidget(m_hasu);
    reduced->addStretch();
    grid->addWidget(Caption("軽減税率"), 7, 0);
    grid->addLayout(reduced, 7, 1, 1, 3);

    // The long caption takes room from the field rather than widen the captions.
    auto* dir = new QHBoxLayout;
    QLabel* dirCaption = Caption("データの保存場所(パス)");
    dirCaption->setObjectName("Label29");
    dir->addWidget(dirCaption);
    dir->addWidget(m_fileDir, 1);
    dir->addWidget(m_dirSelect);
    grid->addLayout(dir, 8, 0, 1, 4);

    auto offsets = [this](ByteEdit* down, ByteEdit* right, QComboBox* list) {
        auto* row = new QHBoxLayout;
        row->addWidget(Caption("印字位置"));
        row->addWidget(Caption("縦"));
        row->addWidget(down);
        row->addWidget(Caption("mm"));
        row->addWidget(Caption("横"));
        row->addWidget(right);
        row->addWidget(Caption("mm"));
        row->addSpacing(24);
        row->addWidget(list);
        return row;
    };
    grid->addWidget(Caption("各種明細書"), 9, 0);
    auto* slipRow = offsets(m_skip1v, m_skip1h, m_meisai);
    slipRow->addStretch();
    grid->addLayout(slipRow, 9, 1, 1, 3);
    grid->addWidget(Caption("合計請求書"), 10, 0);
    auto* invoiceRow = offsets(m_skip2v, m_skip2h, m_goukei);
    invoiceRow->addWidget(m_prnPos);
    invoiceRow->addStretch();
    grid->addLayout(invoiceRow, 10, 1, 1, 3);

    auto* save = new QHBoxLayout;
    save->addStretch();
    save->addWidget(m_okMsg);
    save->addWidget(m_button1);

    auto* page = new QVBoxLayout(m_body);
    page->addLayout(grid);
    page->addStretch();
    page->addLayout(save);

    // The tab order follows the Tags.
    QWidget* order[] = {m_meisyo,    m_tourokuno, m_adrs1,  m_adrs2,  m_telno,  m_furi1,
                        m_furi2,     m_syohi,     m_gengo,  m_keisyo, m_syohi2, m_hasu,
                        m_dirSelect, m_skip1v,    m_skip1h, m_skip2v, m_skip2h, m_meisai,
                        m_goukei,    m_prnPos,    m_button1};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void OptionsPage::ConnectHandlers() {
    for (QWidget* widget : KeyDownWidgets()) {
        widget->installEventFilter(this);
    }
    for (ByteEdit* edit : {m_skip1v, m_skip1h, m_skip2v, m_skip2h}) {
        focustracker::OnLeave(edit, [this] { O_skipExit(); });
    }
    focustracker::OnEnter(m_syohi, [this] { O_syohiEnter(); });
    focustracker::OnLeave(m_syohi, [this] { O_syohiExit(); });
    focustracker::OnLeave(m_tourokuno, [this] { O_tourokunoExit(); });
    connect(m_goukei, &QComboBox::currentIndexChanged, this, [this] { O_goukeiChange(); });
    connect(m_prnPos, &QPushButton::clicked, this, [this] { O_PrnPosClick(); });
    connect(m_button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(m_dirSelect, &QPushButton::clicked, this, [this] { emit ChooseDataDirRequested(); });
}

// --- Loading, storing and saving ---------------------------------------------

void OptionsPage::LoadOptions() {
    std::string problem;
    {
        const TIniFile ini(SettingsFilePath());
        problem = ini.ReadProblem();
        if (!problem.empty()) {
            problem = SettingsUnreadableMessage(ini.FileName(), problem);
        } else if (const auto note = EncodingMessage(ini.FileName(), ini.Encoding())) {
            ShowMessage(*note, MsgIcon::Warning, MsgButtons::OK, this);
        }
        const TStoredSettings stored = ReadStoredSettings(
            ini, [this](const std::string& message) { ReportBadSetting(message); });
        m_state.Run = stored.Run;
        m_state.Options = stored.Options;
        m_state.DataPath = stored.DataPath;
        for (const TextField& field : kTextFields) {
            SetText(field.key, stored.Texts.at(field.key));
        }
        m_state.LastSyohi = StrToInt(Text(SettingKey::Syohi));
        // A stored number was kept when it was saved: no question for it.
        m_keptTourokuno = NormaliseTourokuno(Text(SettingKey::Tourokuno));
        SetFileDir(m_state.DataPath);
        SelectItem(m_meisai, m_meisaiIndex, std::size(kMeisaiItems), stored.Options.Meisai);
        SelectItem(m_goukei, m_goukeiIndex, std::size(kGoukeiItems), stored.Options.Goukei);
        O_goukeiChange();
        ShowPrnPos();
        SelectItem(m_hasu, m_hasuIndex, std::size(kHasuItems), stored.Options.Hasu);
    }
    m_state.SettingsUnreadable = !problem.empty();
    if (m_state.SettingsUnreadable) {
        ShowMessage(problem, MsgIcon::Error, MsgButtons::OK, this);
    } else if (Text(SettingKey::Meisyo).empty()) {
        ShowMessage(Sj("オプション画面を設定／記憶して下さい。"), MsgIcon::Warning, MsgButtons::Yes,
                    this);
    }
    StoreOptionPage();
}

void OptionsPage::StoreOptionPage() {
    TOptionRec& options = m_state.Options;
    StoreOptionTexts([this](SettingKey key) { return Text(key); }, options);
    options.Meisai = Selected(m_meisai, m_meisaiIndex);
    options.Goukei = Selected(m_goukei, m_goukeiIndex);
    options.Hasu = Selected(m_hasu, m_hasuIndex);
}

void OptionsPage::SaveOptions() {
    {
        TIniFile ini(SettingsFilePath());
        WriteSettings(ini, [&](SettingKey key) { return PageValue(key, ini.FileName()); });
    }
    StoreOptionPage();
}

std::string OptionsPage::PageValue(SettingKey key, const std::string& iniPath) const {
    for (const TextField& field : kTextFields) {
        if (field.key == key) {
            return Text(key);
        }
    }
    switch (key) {
    case SettingKey::Drive: {
        const auto drive = DriveFromDataPath(m_state.DataPath);
        if (!drive) {
            ThrowWriteError(iniPath, Sj("データの保存場所の名前に使えない文字があります。"));
        }
        return *drive;
    }
    case SettingKey::Meisai:
        return Format("%d", {Selected(m_meisai, m_meisaiIndex)});
    case SettingKey::Goukei:
        return Format("%d", {Selected(m_goukei, m_goukeiIndex)});
    case SettingKey::PrnPos:
        return Format("%d", {m_state.Options.PrnPos});
    case SettingKey::Hasu:
        return Format("%d", {Selected(m_hasu, m_hasuIndex)});
    case SettingKey::Hikae:
        return Format("%d", {m_state.Options.Hikae});
    default:
        assert(false && "only the keys of section Option are saved");
        return {};
    }
}

void OptionsPage::NormaliseOffsets() {
    for (const SettingKey key :
         {SettingKey::Skip1v, SettingKey::Skip1h, SettingKey::Skip21, SettingKey::Skip22}) {
        SetText(key, OffsetText(ParseReal(Text(key))));
    }
}

void OptionsPage::SelectItem(QComboBox* list, int& held, std::size_t count, int index) {
    held = index >= 0 && static_cast<std::size_t>(index) < count ? index : -1;
    if (m_body) {
        list->setCurrentIndex(held);
    }
}

int OptionsPage::Selected(const QComboBox* list, int held) const {
    return m_body ? list->currentIndex() : held;
}

ByteEdit* OptionsPage::Edit(SettingKey key) const {
    for (const TextField& field : kTextFields) {
        if (field.key == key) {
            return this->*field.edit;
        }
    }
    assert(false && "a key of the page's text fields");
    return nullptr;
}

std::string OptionsPage::Text(SettingKey key) const {
    if (m_body) {
        return Edit(key)->Bytes();
    }
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? std::string() : found->second;
}

void OptionsPage::SetText(SettingKey key, const std::string& text) {
    m_texts[key] = text;
    if (m_body) {
        Edit(key)->SetBytes(text);
    }
}

void OptionsPage::ReportBadSetting(const std::string& message) {
    ShowMessage(message, MsgIcon::Error, MsgButtons::OK, this);
}

// --- Event handlers ----------------------------------------------------------

void OptionsPage::Button1Click() {
    SaveOptions();
    emit Saved();
}

void OptionsPage::OptionKeyPress(ByteEdit* edit) {
    if (edit == m_tourokuno) {
        O_tourokunoExit();
    }
    StoreOptionPage();
    const TOptionRec& options = m_state.Options;
    switch (edit->Tag()) {
    case 310:
        edit->SetBytes(Format("%1d", {options.Syohi}));
        break;
    case kSyohi2Tag:
        edit->SetBytes(Format("%1d", {options.Syohi2}));
        break;
    case 314:
        edit->SetBytes(OffsetText(options.Skip1v));
        break;
    case 315:
        edit->SetBytes(OffsetText(options.Skip1h));
        break;
    case 316:
        edit->SetBytes(OffsetText(options.Skip21));
        break;
    case 317:
        edit->SetBytes(OffsetText(options.Skip22));
        break;
    default:
        break;
    }
    edit->selectAll();
}

bool OptionsPage::OptionKeyDown(int qtKey) {
    return m_pageKey && m_pageKey(qtKey);
}

void OptionsPage::O_skipExit() {
    NormaliseOffsets();
    StoreOptionPage();
}

void OptionsPage::O_goukeiChange() {
    if (m_body) {
        m_prnPos->setEnabled(PrnPosEnabled(m_goukei->currentIndex()));
    }
}

void OptionsPage::O_PrnPosClick() {
    m_state.Options.PrnPos = NextPrnPos(m_state.Options.PrnPos);
    ShowPrnPos();
}

void OptionsPage::ShowPrnPos() {
    if (const auto caption = PrnPosCaption(m_state.Options.PrnPos)) {
        m_prnPosCaption = *caption;
        if (m_body) {
            m_prnPos->setText(QString::fromLatin1(caption->c_str()));
        }
    }
}

void OptionsPage::O_syohiEnter() {
    m_state.LastSyohi = StrToInt(m_syohi->Bytes());
}

void OptionsPage::O_syohiExit() {
    const std::int32_t rate = StrToInt(Text(SettingKey::Syohi));
    const auto message = TaxRateChangeMessage(rate, m_state.LastSyohi);
    if (!message) {
        return;
    }
    ShowMessage(*message, MsgIcon::None, MsgButtons::OK, this);
    if (isVisible()) {
        m_syohi->setFocus();
    }
    m_state.LastSyohi = rate;
}

// The registration number is shown normalised. One of the wrong form is
// refused; one whose check digit does not agree is kept only when the user
// says so. Either way the focus goes back to the field to mend it.
bool OptionsPage::O_tourokunoExit() {
    if (!m_body) {
        return true; // never shown: the number is the one read, kept when it was saved
    }
    const std::string number = NormaliseTourokuno(m_tourokuno->Bytes());
    if (m_tourokuno->Bytes() != number) {
        m_tourokuno->SetBytes(number);
    }
    switch (CheckTourokuno(number)) {
    case TourokunoCheck::Empty:
    case TourokunoCheck::Valid:
        return true;
    case TourokunoCheck::BadForm:
        ShowMessage(TourokunoFormMessage(number), MsgIcon::Error, MsgButtons::OK, this);
        break;
    case TourokunoCheck::BadCheckDigit:
        if (number == m_keptTourokuno ||
            ShowMessage(TourokunoCheckDigitQuestion(number), MsgIcon::Confirmation,
                        MsgButtons::YesNo, this) == ModalResult::Yes) {
            m_keptTourokuno = number;
            return true;
        }
        break;
    }
    if (isVisible()) {
        m_tourokuno->setFocus();
        m_tourokuno->selectAll();
    }
    return false;
}

// The edits and the lists take the page keys.
std::vector<QWidget*> OptionsPage::KeyDownWidgets() const {
    std::vector<QWidget*> widgets(m_edits.begin(), m_edits.end());
    widgets.insert(widgets.end(),
                   {m_keisyo, m_keisyoEdit, m_meisai, m_goukei, m_hasu, m_dirSelect});
    return widgets;
}

bool OptionsPage::IsOptionEdit(QObject* object) const {
    for (ByteEdit* edit : m_edits) {
        if (edit == object) {
            return true;
        }
    }
    return false;
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (OptionKeyDown(key)) {
        return true;
    }
    if (IsEnterKey(key) && IsOptionEdit(watched)) {
        OptionKeyPress(static_cast<ByteEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Accessors ---------------------------------------------------------------

std::string OptionsPage::GengoText() const {
    return Text(SettingKey::Gengo);
}

std::string OptionsPage::KeisyoText() const {
    return Text(SettingKey::Keisyo);
}

void OptionsPage::SetFileDir(const std::string& path) {
    m_fileDirPath = path;
    if (!m_body) {
        return;
    }
    m_fileDir->setText(QFile::decodeName(QByteArray::fromStdString(path.empty() ? "/" : path)));
}

QLabel* OptionsPage::OkMsg() {
    EnsureBuilt();
    return m_okMsg;
}

void OptionsPage::FocusFirst() {
    EnsureBuilt();
    m_meisyo->setFocus();
}
