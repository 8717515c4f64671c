/*
 * Moves whole CSV files between disk and memory as raw bytes, leaving their encoding to the
 * callers; an empty result means success.
 */
#include "ui/masters/CsvFile.h"

#include <QFile>
#include <QSaveFile>

std::optional<QString> ReadCsvFile(const QString& path, std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return path + QStringLiteral(" を読めません: ") + file.errorString();
    bytes = file.readAll().toStdString();
    return std::nullopt;
}

std::optional<QString> WriteCsvFile(const QString& path, const std::string& bytes) {
    // QSaveFile writes to a temporary file that replaces the old one only in commit(), so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return path + QStringLiteral(" に書き込めません: ") + file.errorString();
    return std::nullopt;
}
