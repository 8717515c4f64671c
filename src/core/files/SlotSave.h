// Saving a document into a slot: its data file SAVEnnn.DAT and the index
// INDEX.DAT are replaced as one, so that either both hold the new save or
// both are as they were, and a failure says which.
#pragma once

#include "core/files/IndexFile.h"
#include "core/platform/AtomicFile.h"

#include <string>

struct TDocument;

namespace slotsave {

struct Result {
    bool filesNew = false; // both files hold the new save
    std::string message;   // code page 932; empty when all went well
};

// Writes `doc` as the data file of `slot` and `rows` (the row at `selIndex`
// starred) as the index. The message names the file that failed, the reason
// and what the two files hold now. A save cut short before is ended first;
// when it cannot be, nothing is written and the message says so.
Result SaveSlot(const TDocument& doc, const std::string& dataPath, const std::string& slot,
                const indexfile::Rows& rows, int selIndex);

// Ends a save into `dataPath` that a kill cut short between the renames of
// its two files, so that the data file and its index row agree: both new when
// both new files were whole on disk, else both as they were. Run before the
// slots of the folder are read or written.
atomicfile::Recovery FinishInterruptedSave(const std::string& dataPath);

} // namespace slotsave
