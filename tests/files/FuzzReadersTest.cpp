// Random and mutated inputs for the readers of the data file, the index file
// and the settings file: no crash, no sanitizer report, damaged input refused
// without touching the document. The number of rounds is bounded so that the
// run stays short; KESTRIN_FUZZ_ROUNDS and KESTRIN_FUZZ_SEED change them.
#include "FilesFixture.h"

#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

// Runs the three readers over damaged bytes, each test with its own engine from the same seed, so
// a failing round comes back with the same seed and does not depend on the other tests. Nine
// rounds in ten change a well-formed input by a few bytes, which gets past the first checks of a
// reader, and each tenth is noise from the start.
int Rounds(int fallback) {
    const char* text = std::getenv("KESTRIN_FUZZ_ROUNDS");
    return text ? std::atoi(text) : fallback;
}

// Draws are reduced with plain remainders, not standard distributions, whose results may differ
// between libraries, so one seed gives the same inputs everywhere.
std::mt19937 Engine() {
    const char* text = std::getenv("KESTRIN_FUZZ_SEED");
    return std::mt19937(text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261220u);
}

// Bytes that matter to the readers, and any byte at all.
char RandomByte(std::mt19937& rng) {
    // A hex escape runs on as long as hex digits follow; the = after the last one ends it, so no
    // digit or letter from a to f may take its place.
    static const std::string interesting = " -0123456789,*\r\n\x81\x82\x9f\xe0\xfc=[];\"'";
    if (rng() % 3 == 0)
        return static_cast<char>(rng() % 256);
    return interesting[rng() % interesting.size()];
}

std::string Mutated(std::string seed, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        // The position may be one past the last byte, so that an insert can append; overwriting
        // and deleting skip that case.
        const std::size_t at = seed.empty() ? 0 : rng() % (seed.size() + 1);
        switch (rng() % 4) {
        case 0: // overwrite
            if (at < seed.size())
                seed[at] = RandomByte(rng);
            break;
        case 1: // insert
            seed.insert(seed.begin() + static_cast<std::ptrdiff_t>(at), RandomByte(rng));
            break;
        case 2: // delete
            if (at < seed.size())
                seed.erase(at, 1 + rng() % 4);
            break;
        case 3: // cut off
            // The position never exceeds the size, so this only shortens, down to nothing at 0.
            seed.resize(at);
            break;
        }
    }
    return seed;
}

std::string RandomBytes(std::mt19937& rng, std::size_t maxSize) {
    std::string bytes(rng() % (maxSize + 1), ' ');
    for (char& c : bytes)
        c = RandomByte(rng);
    return bytes;
}

TEST(FuzzReaders, DataFileReaderRefusesOrReadsWhole) {
    std::mt19937 rng = Engine();
    const std::string seeds[] = {Fixture("empty.dat"), Fixture("filled.dat")};
    TDocument sentinel;
    sentinel.ClearDocument();
    sentinel.Doc.Head.Seiri = "KEEP";
    sentinel.Adjust = 4242;
    for (int round = 0; round < Rounds(20000); ++round) {
        // Round 20 is noise, round 21 changes the filled fixture and round 22 the empty one.
        const std::string input =
            round % 10 == 0 ? RandomBytes(rng, 3000) : Mutated(seeds[round % 2], rng);
        // A fresh copy each round keeps an accepted input out of the next comparison.
        TDocument doc = sentinel;
        const datafile::ReadResult result = datafile::ParseImage(input, doc);
        if (result.status != datafile::ReadStatus::Ok) {
            ASSERT_EQ(doc.Doc, sentinel.Doc) << "round " << round;
            ASSERT_EQ(doc.Adjust, sentinel.Adjust) << "round " << round;
            ASSERT_FALSE(result.message.empty());
        } else {
            // An accepted image holds at least 2160 bytes.
            ASSERT_GE(input.size(), 27u * 80u) << "round " << round;
            for (const TLineRec& line : doc.Doc.Lines)
                ASSERT_LE(line.Hinmei.size(), 40u);
        }
    }
}

TEST(FuzzReaders, IndexReaderAlwaysListsHundredRows) {
    std::mt19937 rng = Engine();
    const std::string seed = Fixture("index_slot5.dat");
    for (int round = 0; round < Rounds(4000); ++round) {
        const std::string input = round % 10 == 0 ? RandomBytes(rng, 9000) : Mutated(seed, rng);
        const std::string curFileNo = indexfile::SlotNumber(1 + static_cast<int>(rng() % 100));
        const indexfile::List list = indexfile::ParseIndex(input, curFileNo);
        ASSERT_EQ(list.rows.size(), 100u) << "round " << round;
        ASSERT_GE(list.preselected, 0);
        ASSERT_LT(list.preselected, 100);
        // However bad the input, the rows can be written back at full size.
        ASSERT_EQ(indexfile::BuildIndex(list.rows, list.preselected).size(), 8000u);
    }
}

TEST(FuzzReaders, IniReaderNeverFails) {
    std::mt19937 rng = Engine();
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    const std::string seed = "[Option]\r\nDrive=\"/home/user/data\"\r\n Syohi = 10 \r\n"
                             "[ExeMode]\r\nOW_Check=1\r\nReduce=x\r\n[Position]\r\nLeft=10\r\n";
    const TIniFile ini(path);
    for (int round = 0; round < Rounds(3000); ++round) {
        WriteBytes(path, round % 10 == 0 ? RandomBytes(rng, 2000) : Mutated(seed, rng));
        for (const char* key : {"Drive", "Syohi", "OW_Check", "Reduce", "Left"}) {
            // Most pairs ask for a key outside its section, and the last section differs from the
            // seed's only in case.
            for (const char* section : {"Option", "ExeMode", "Position", "option"}) {
                const std::string value = ini.ReadString(section, key, "default");
                ASSERT_LE(value.size(), 1023u) << "round " << round;
            }
        }
    }
}

} // namespace
