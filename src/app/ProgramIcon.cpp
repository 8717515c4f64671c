/*
 * Wraps the compiled-in ARGB pixels in an image and copies them into the icon's pixmap.
 */
#include "app/ProgramIcon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

QIcon ProgramIcon() {
    const QImage image(reinterpret_cast<const uchar*>(kProgramIconPixels), kProgramIconSize,
                       kProgramIconSize, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image));
}
