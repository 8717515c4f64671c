// A document's history among the issued records (履歴): the original and
// every correction and cancellation linked to it, oldest first, printed on a
// printer or into a PDF file.
#pragma once

#include "core/usecases/CorrectIssued.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;
class QTextDocument;
class QPrinter;

class TfmIssueHistory final : public QDialog {
    Q_OBJECT

  public:
    explicit TfmIssueHistory(std::vector<THistoryEntry> entries, QWidget* parent = nullptr);

    void PrintClick();
    void PdfClick();
    // The history as printed: a title and a table of the entries.
    QString Html() const;

  private:
    void Print(QPrinter& printer) const;

    std::vector<THistoryEntry> m_entries;
    QTableWidget* Grid = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnClose = nullptr;
};
