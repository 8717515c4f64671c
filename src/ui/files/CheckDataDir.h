// The data directory check with the user's choice to retry.
#pragma once

#include "core/files/DataDir.h"

#include <string>

class QWidget;

// Probes `dir` (creating the default data directory when it is missing); on
// failure, when `ask` is set, shows the reason in an error box
// with Retry and Cancel until the check passes or the user cancels. Returns
// whether the directory passed.
bool CheckDataDir(const std::string& dir, datadir::Mode mode, bool ask, QWidget* parent);
