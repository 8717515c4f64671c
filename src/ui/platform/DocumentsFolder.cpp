/*
 * Asks Qt for the documents folder and hands it to the core as file-name bytes.
 */
#include "ui/platform/DocumentsFolder.h"

#include "core/platform/Paths.h"

#include <QFile>
#include <QStandardPaths>

void UseDesktopDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    paths::SetDesktopDocumentsDir(QFile::encodeName(documents).toStdString());
}
