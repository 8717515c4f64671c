// The byte-exact data and index files the files tests compare with.
#pragma once

#include "TestFiles.h"
#include "core/doc/Document.h"
#include "core/files/DataFile.h"

#include <string>

inline std::string Fixture(const std::string& name) {
    return ReadBytes(std::string(KESTRIN_FIXTURES_DIR) + "/files/" + name);
}

// The document of the filled data file fixture, as the reader gives it.
inline TDocument ReadFilledFixture() {
    TempDir dir;
    WriteBytes(dir.File("SAVE001.DAT"), Fixture("filled.dat"));
    TDocument doc;
    doc.ClearDocument();
    datafile::ReadDataFile(doc, dir.Path(), "001");
    return doc;
}
