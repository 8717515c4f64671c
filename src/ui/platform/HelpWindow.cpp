/*
 * Shows the HTML help pages in one shared window, with a contents list and a keyword index beside
 * the browser. The constructor reads the pages once through LoadPages, which fills both lists and
 * the lookups from context number and keyword to page. Later requests end in ShowPage, which first
 * attaches the window to the active modal dialog; the event filter detaches it again when that
 * dialog hides. Instance makes the window on first use and Quit deletes it.
 */
#include "ui/platform/HelpWindow.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The destructor clears this too, so a window deleted along with its parent leaves no dangling
// pointer and Instance can make a new one.
HelpWindow* g_instance = nullptr;

const QString kContentsPage = QStringLiteral("index.html");
const QString kHowToPage = QStringLiteral("howto.html");

// Finds the tag only with name before content and both in double quotes; gives an empty string
// when there is none.
QString MetaContent(const QString& html, const QString& name) {
    const QRegularExpression meta(
        QStringLiteral("<meta\\s+name=\"%1\"\\s+content=\"([^\"]*)\"").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = meta.match(html);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The pages in the order of the book: the contents page, the pages it links to
// in the order of its links, then any other page by file name.
QStringList BookOrder(const QString& contentsHtml, const QStringList& pages) {
    QStringList order{kContentsPage};
    // The pattern stops before a "#", so a link to "a.html#part" counts as one to a.html.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+\\.html)"));
    for (auto it = link.globalMatch(contentsHtml); it.hasNext();) {
        const QString page = it.next().captured(1);
        // Links to pages that are not in the directory are dropped, and a page linked twice keeps
        // its first place.
        if (pages.contains(page) && !order.contains(page))
            order.append(page);
    }
    for (const QString& page : pages)
        if (!order.contains(page))
            order.append(page);
    return order;
}

// Hiragana for katakana, full- and half-width: the reading of a keyword
// written in kana needs no reading of its own.
QString Hiragana(const QString& text) {
    // Normalizing comes first because it turns half-width katakana into the full-width range
    // tested below, joining a separate voicing mark to its letter. Then ガ (0x30AC) less 0x60 is が
    // (0x304C). The long mark ー lies outside the range and stays.
    QString out = text.normalized(QString::NormalizationForm_KC);
    for (QChar& c : out)
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6)
            c = QChar(c.unicode() - 0x60);
    return out;
}

} // namespace

HelpKeyword ParseHelpKeyword(const QString& entry) {
    // Takes the last pair of full-width brackets, which must end the entry: "得意先（とくいさき）" gives the
    // word 得意先 with the reading とくいさき. An entry without them is its own reading, in hiragana.
    static const QRegularExpression withReading(QStringLiteral("^(.+)（(.+)）$"));
    const QString trimmed = entry.trimmed();
    const auto match = withReading.match(trimmed);
    if (match.hasMatch())
        return {match.captured(1).trimmed(), match.captured(2).trimmed()};
    return {trimmed, Hiragana(trimmed)};
}

void SortByReading(std::vector<HelpKeyword>& keywords) {
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    std::stable_sort(keywords.begin(), keywords.end(),
                     [&collator](const HelpKeyword& a, const HelpKeyword& b) {
                         const int order = collator.compare(a.reading, b.reading);
                         // The word decides between equal readings, so their order does not depend
                         // on the pages.
                         return order != 0 ? order < 0 : collator.compare(a.word, b.word) < 0;
                     });
}

QString HelpDirectory() {
    const QStringList candidates{
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrin/help"),
        QStringLiteral(KESTRIN_HELP_INSTALL_DIR),
        QStringLiteral(KESTRIN_HELP_SOURCE_DIR),
    };
    // The first directory that holds the contents page wins. When none does, the source directory
    // is returned all the same, and ReadPage then finds no contents page there.
    for (const QString& dir : candidates)
        if (QFile::exists(dir + QLatin1Char('/') + kContentsPage))
            return QDir(dir).canonicalPath();
    return QStringLiteral(KESTRIN_HELP_SOURCE_DIR);
}

HelpWindow& HelpWindow::Instance() {
    if (!g_instance)
        g_instance = new HelpWindow;
    return *g_instance;
}

void HelpWindow::Quit() {
    delete g_instance;
    g_instance = nullptr;
}

bool HelpWindow::Exists() {
    return g_instance != nullptr;
}

HelpWindow::HelpWindow() : m_dir(HelpDirectory()) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Norda ヘルプ"));
    resize(900, 600);

    m_tabs = new QTabWidget;
    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_tabs->addTab(m_contents, QStringLiteral("目次"));

    auto* index = new QWidget;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("HelpSearch"));
    m_search->setPlaceholderText(QStringLiteral("キーワードを入力"));
    m_search->setAccessibleName(QStringLiteral("キーワード"));
    m_keywords = new QListWidget;
    m_keywords->setObjectName(QStringLiteral("HelpKeywords"));
    auto* indexLayout = new QVBoxLayout(index);
    indexLayout->addWidget(m_search);
    indexLayout->addWidget(m_keywords);
    m_tabs->addTab(index, QStringLiteral("キーワード"));
    m_tabs->setMaximumWidth(300);

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setSearchPaths({m_dir});
    m_browser->setOpenLinks(true);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_browser, 1);

    LoadPages();
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::FilterKeywords);
    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::OpenKeyword);
    // Enter in the list arrives only as an activation, a single click as a click, so both are
    // connected. Where one gesture sends both, the same page is just shown again.
    connect(m_keywords, &QListWidget::itemActivated, this, &HelpWindow::OpenKeyword);
    connect(m_keywords, &QListWidget::itemClicked, this, &HelpWindow::OpenKeyword);
    const auto openTopic = [this](QListWidgetItem* item) {
        ShowPage(item->data(Qt::UserRole).toString());
    };
    connect(m_contents, &QListWidget::itemActivated, this, openTopic);
    connect(m_contents, &QListWidget::itemClicked, this, openTopic);

    // Closed like a dialog with Esc, or like a document window (Ctrl+W).
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

HelpWindow::~HelpWindow() {
    if (g_instance == this)
        g_instance = nullptr;
}

void HelpWindow::AttachTo(QWidget* owner) {
    if (owner == parentWidget())
        return;
    // Changing the parent hides the window and can lose its place, so both are noted before and
    // restored after.
    const QRect place = geometry();
    const bool shown = isVisible();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(owner, Qt::Window);
    // The filter sits only on the current owner, whose hiding must be noticed.
    if (owner)
        owner->installEventFilter(this);
    setGeometry(place);
    if (shown)
        show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // The dialog is closing: the window stays, on its own.
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        AttachTo(nullptr);
    return QWidget::eventFilter(watched, event);
}

QString HelpWindow::ReadPage(const QString& page) const {
    QFile file(m_dir + QLatin1Char('/') + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void HelpWindow::LoadPages() {
    const QStringList pages =
        QDir(m_dir).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    std::vector<HelpKeyword> keywords;
    for (const QString& page : BookOrder(ReadPage(kContentsPage), pages)) {
        const QString html = ReadPage(page);
        // An unreadable or empty page gets no topic, context or keywords.
        if (html.isEmpty())
            continue;
        auto* topic = new QListWidgetItem(title.match(html).captured(1), m_contents);
        topic->setData(Qt::UserRole, page);
        bool ok = false;
        const int context = MetaContent(html, QStringLiteral("context")).toInt(&ok);
        if (ok)
            m_contextPages.insert(context, page);
        const QStringList entries = MetaContent(html, QStringLiteral("keywords"))
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& entry : entries) {
            const HelpKeyword keyword = ParseHelpKeyword(entry);
            // Tested before the insert below: a word named by several pages is listed once, with
            // the first reading met, and opens the last of those pages.
            if (!m_keywordPages.contains(keyword.word))
                keywords.push_back(keyword);
            m_keywordPages.insert(keyword.word, page);
        }
    }
    // The list shows its items in the order they are added, so the sorting is done before.
    SortByReading(keywords);
    for (const HelpKeyword& keyword : keywords) {
        auto* item = new QListWidgetItem(keyword.word, m_keywords);
        item->setData(Qt::UserRole, keyword.reading);
    }
}

void HelpWindow::ShowPage(const QString& fileName) {
    // A modal dialog blocks input to windows that are not its children; as its child, the help
    // stays usable. Without such a dialog the window stands alone.
    AttachTo(QApplication::activeModalWidget());
    m_browser->setSource(QUrl::fromLocalFile(m_dir + QLatin1Char('/') + fileName));
    show();
    raise();
    activateWindow();
}

void HelpWindow::ShowContents() {
    m_tabs->setCurrentIndex(0);
    ShowPage(kContentsPage);
}

void HelpWindow::ShowKeywordIndex() {
    m_tabs->setCurrentIndex(1);
    // Clearing a typed text runs FilterKeywords, which shows every keyword again.
    m_search->clear();
    ShowPage(kContentsPage);
    // Comes last, after ShowPage has shown and activated the window.
    m_search->setFocus();
}

void HelpWindow::ShowHelpOnHelp() {
    ShowPage(kHowToPage);
}

void HelpWindow::ShowContext(int context) {
    // An unknown context number opens the contents page.
    ShowPage(m_contextPages.value(context, kContentsPage));
}

QString HelpWindow::CurrentPage() const {
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

QStringList HelpWindow::Keywords() const {
    QStringList words;
    for (int row = 0; row < m_keywords->count(); ++row)
        words.append(m_keywords->item(row)->text());
    return words;
}

QStringList HelpWindow::Topics() const {
    QStringList titles;
    for (int row = 0; row < m_contents->count(); ++row)
        titles.append(m_contents->item(row)->text());
    return titles;
}

void HelpWindow::FilterKeywords(const QString& text) {
    for (int row = 0; row < m_keywords->count(); ++row) {
        QListWidgetItem* item = m_keywords->item(row);
        // The word is compared as typed, ignoring case, and the reading with the text in hiragana,
        // so トク finds とくいさき. An empty text matches every row.
        const bool matches = item->text().contains(text, Qt::CaseInsensitive) ||
                             item->data(Qt::UserRole).toString().contains(Hiragana(text));
        item->setHidden(!matches);
    }
    // The first visible row becomes current, so that Enter in the search field opens it.
    for (int row = 0; row < m_keywords->count(); ++row) {
        if (!m_keywords->item(row)->isHidden()) {
            m_keywords->setCurrentRow(row);
            break;
        }
    }
}

void HelpWindow::OpenKeyword() {
    const QListWidgetItem* item = m_keywords->currentItem();
    // When nothing matches, the current row may be a hidden one from an earlier search; it must
    // not open.
    if (item && !item->isHidden())
        ShowPage(m_keywordPages.value(item->text(), kContentsPage));
}
