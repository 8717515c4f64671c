// The byte-exact data and index files the files tests compare with.
#pragma once

#include "TestFiles.h"

#include <string>

inline std::string Fixture(const std::string& name) {
    return ReadBytes(std::string(KESTRIN_FIXTURES_DIR) + "/files/" + name);
}
