// The printer chosen in the print dialog as a print sink: the document goes
// to its CUPS queue, and the copy is the same drawing painted into a PDF.
#pragma once

#include "core/print/PrintSink.h"

#include <memory>
#include <string>

class QPrinter;

class TPaperSink final : public IPrintSink {
  public:
    // Paper goes only to a queue that takes it: the queue is asked before
    // Qt's printer is made, which would wait on a server that does not
    // answer. Raises EWriteError when it does not take jobs. `issuedDir` is
    // the folder of the kept copies, named when a copy cannot be made.
    explicit TPaperSink(std::string issuedDir);
    ~TPaperSink() override;
    TPaperSink(const TPaperSink&) = delete;
    TPaperSink& operator=(const TPaperSink&) = delete;

    // The queue holds the jobs it takes because it is paused.
    bool Paused() const { return m_paused; }

    int Resolution() const override;
    // Only what CUPS accepted counts as printed: a refused job raises the
    // error, so no copy is kept.
    void Print(const DrawList& list, const TPdfInfo& info) override;
    TPrintedCopy CopyOfPrint() override;

  private:
    std::string m_issuedDir;
    bool m_paused = false;
    std::unique_ptr<QPrinter> m_device;
    DrawList m_printed;
    TPdfInfo m_info;
};

// The chosen printer's name in code page 932.
std::string QueueName();
// A stored printer that is not among the installed ones; with the print
// service down no queue is, and the user is told so.
std::string PrinterNotFoundText(const std::string& name);
std::string NoPrintServiceText();
