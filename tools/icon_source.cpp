// icon_source IN.png OUT.cpp: writes the program's window icon as C++ source,
// its pixels as 0xAARRGGBB words, so the program shows it without reading an
// image file at start-up (Qt's image reader first indexes its image plug-ins).
#include <QFileInfo>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_source IN.png OUT.cpp\n");
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() != image.height()) {
        std::fprintf(stderr, "icon_source: %s is not a square image\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[1])).fileName();
    std::fprintf(out, "// Made by icon_source from %s.\n#include \"app/ProgramIcon.h\"\n\n",
                 qPrintable(name));
    std::fprintf(out, "const int kProgramIconSize = %d;\n", image.width());
    std::fprintf(out, "const std::uint32_t kProgramIconPixels[] = {");
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            std::fprintf(out, "%s0x%08x,", x % 8 ? " " : "\n    ", row[x]);
    }
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
