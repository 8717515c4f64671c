// A PDF file as a print sink: the document is written by Qt's PDF writer
// alone, and its copy is the file read back.
#pragma once

#include "core/print/PrintSink.h"
#include "ui/print/PageSize.h"

#include <QString>

#include <string>

class TPdfFileSink final : public IPrintSink {
  public:
    // `issuedDir`, the folder of the kept copies, is never printed into.
    TPdfFileSink(QString file, TPdfPage page, std::string issuedDir);

    int Resolution() const override { return m_page.Resolution; }
    // Raises EWriteError naming the file, which is then left as it was.
    void Print(const DrawList& list, const TPdfInfo& info) override;
    // A file that cannot be read back gives no copy.
    TPrintedCopy CopyOfPrint() override;

  private:
    QString m_file;
    TPdfPage m_page;
    std::string m_issuedDir;
};
