/*
 * Repeats the probe of a data directory until it suits the mode, or the user or caller wants no
 * retry.
 */
#include "ui/files/CheckDataDir.h"

#include "ui/platform/MessageBox.h"

bool CheckDataDir(const std::string& dir, datadir::Mode mode, bool ask, QWidget* parent) {
    // Done once; a retry only probes again.
    datadir::CreateIfDefault(dir);
    for (;;) {
        const datadir::Probe probe = datadir::ProbeDirectory(dir);
        if (datadir::Passes(probe, mode))
            return true;
        if (!ask)
            return false;
        if (ShowMessage(datadir::Message(probe.code), MsgIcon::Error, MsgButtons::RetryCancel,
                        parent) != ModalResult::Retry)
            return false;
    }
}
