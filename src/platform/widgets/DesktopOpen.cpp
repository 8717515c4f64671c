/*
 * Opens a URL through the installed handler if there is one, otherwise through QDesktopServices;
 * both functions share one static handler.
 */
#include "platform/widgets/DesktopOpen.h"

#include <QDesktopServices>

namespace desktopopen {
namespace {

Handler& Installed() {
    static Handler handler;
    return handler;
}

} // namespace

bool Open(const QUrl& url) {
    if (Installed())
        return Installed()(url);
    return QDesktopServices::openUrl(url);
}

void SetHandler(Handler handler) {
    Installed() = std::move(handler);
}

} // namespace desktopopen
