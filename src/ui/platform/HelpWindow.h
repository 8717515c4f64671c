// The program's help window over its Japanese HTML help pages: contents, a
// keyword index with a search field, how to use help, and the topics of the
// help contexts (210 main window, 215 discount dialog, 220 print dialog,
// 225 block edit dialog, 230 issued list); Esc and Ctrl+W close it.
// Opened while a modal dialog is open, the window belongs to that dialog, so
// that it takes input beside it; it stands on its own again when the dialog
// closes.
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

class HelpWindow final : public QWidget {
    Q_OBJECT

  public:
    static HelpWindow& Instance();
    // Closes the window if it was ever opened.
    static void Quit();
    static bool Exists();

    void ShowContents();
    void ShowKeywordIndex();
    void ShowHelpOnHelp();
    void ShowContext(int context);

    // The page shown now (file name), the keywords of the index in their
    // order, and the titles of the contents list in theirs.
    QString CurrentPage() const;
    QStringList Keywords() const;
    QStringList Topics() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HelpWindow();
    ~HelpWindow() override;
    // Makes the window belong to `owner` (a modal dialog), or stand on its
    // own for no owner, keeping where it is and whether it is shown.
    void AttachTo(QWidget* owner);
    QString ReadPage(const QString& page) const;
    void LoadPages();
    void ShowPage(const QString& fileName);
    void FilterKeywords(const QString& text);
    void OpenKeyword();

    QString m_dir;
    QMap<int, QString> m_contextPages;
    QMap<QString, QString> m_keywordPages;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_keywords = nullptr;
    QTextBrowser* m_browser = nullptr;
};

// A keyword of the index. A page lists its keywords as "word（reading）" in
// its keywords meta tag; a word in kana alone may leave out its reading.
struct HelpKeyword {
    QString word;
    QString reading; // hiragana
};
HelpKeyword ParseHelpKeyword(const QString& entry);
// In the order of a Japanese index (あいうえお順) by reading.
void SortByReading(std::vector<HelpKeyword>& keywords);

// Where the help pages are: installed beside the program, at the install
// prefix, or in the source tree for a build that was not installed.
QString HelpDirectory();
