// A CSV file of a list read whole, and written whole in place of the old one
// (never half a file).
#pragma once

#include <QString>

#include <optional>
#include <string>

// The file's bytes into `bytes`; otherwise the message (UTF-8) naming it.
std::optional<QString> ReadCsvFile(const QString& path, std::string& bytes);
// Nothing when written; otherwise the message (UTF-8) naming the file.
std::optional<QString> WriteCsvFile(const QString& path, const std::string& bytes);
