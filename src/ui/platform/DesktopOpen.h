// Opening a file in the desktop's program for it (a PDF in the PDF viewer).
// Tests install a handler instead, so no viewer is started.
#pragma once

#include <QUrl>

#include <functional>

namespace desktopopen {
using Handler = std::function<bool(const QUrl& url)>;
// True when the desktop took the file; false when it has no program for the
// file's type (as xdg-mime tells) or could not start one.
bool Open(const QUrl& url);
// An empty handler restores the desktop.
void SetHandler(Handler handler);
} // namespace desktopopen
