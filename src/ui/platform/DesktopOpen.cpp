#include "ui/platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>

namespace desktopopen {
namespace {

constexpr int kQueryTimeoutMs = 5000;

Handler& Installed() {
    static Handler handler;
    return handler;
}

// False when the desktop names no program for files of `mimeType`: xdg-mime
// ran to its end and printed none. A desktop that cannot be asked may still
// open the file another way, so that counts as a program.
bool HasDefaultApplication(const QString& mimeType) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

// xdg-open, which the desktop's opening goes through, starts even when no
// program takes the file and then fails where no one sees it: a file without
// a program is refused here.
bool Open(const QUrl& url) {
    if (Installed())
        return Installed()(url);
    if (url.isLocalFile() &&
        !HasDefaultApplication(QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()))
        return false;
    return QDesktopServices::openUrl(url);
}

void SetHandler(Handler handler) {
    Installed() = std::move(handler);
}

} // namespace desktopopen
