// Writing the server's shared data back as the files of a data directory:
// each filled slot's SAVEnnn.DAT and INDEX.DAT as the file dialog lists them,
// the issued log Issued/issued.csv and every kept copy under Issued/, byte
// for byte what a data directory of the same saves and issues holds.
#pragma once

#include "core/db/SqlConnection.h"

#include <string>
#include <vector>

// One file of a data directory: its path and its bytes.
struct TDataDirectoryFile {
    std::string path;
    std::string bytes;

    friend bool operator==(const TDataDirectoryFile&, const TDataDirectoryFile&) = default;
};

// The files the server's slots, index and issued records make in the data
// directory `dir`, ordered by path; or, when the server's data cannot be
// read or written as files, the reason (code page 932).
struct TServerDataFiles {
    std::vector<TDataDirectoryFile> files;
    std::string error;
};
TServerDataFiles ServerDataFiles(db::ISqlConnection& server, const std::string& dir);

// Writes ServerDataFiles into `dir`, which is made when it does not exist and
// must be empty when it does. Returns an empty text on success, else the
// reason (code page 932); nothing in the folder is replaced.
std::string ExportDataDirectory(db::ISqlConnection& server, const std::string& dir);

// Whether `dir` is missing or an empty folder, as the exports want it; and
// the message (code page 932) that refuses any other.
bool EmptyOrNew(const std::string& dir);
std::string NotEmptyMessage(const std::string& dir);
