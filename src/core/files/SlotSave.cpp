/*
 * Checks a slot save, writes its data file and index as one replacement, and words the outcome for
 * the user. SaveSlot refuses bad input first, then builds the data image, ends a replacement left
 * over from before, and only then hands both files to atomicfile::ReplaceAll. An error ahead of
 * that call is reported with the text for Left::Old; after it, the state that ReplaceAll returns
 * picks the text.
 */
#include "core/files/SlotSave.h"

#include "core/files/DataFile.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"

#include <string_view>

namespace slotsave {

namespace {

std::string Outcome(atomicfile::Left left) {
    switch (left) {
    case atomicfile::Left::New:
        return Sj("データファイルとインデックスファイルは新しい内容に置き換えましたが、"
                  "ディスクへの書き込みを確かめられませんでした。");
    case atomicfile::Left::Old:
        return Sj("データファイルもインデックスファイルも保存前のままです。");
    case atomicfile::Left::Mixed:
        return Sj("データファイルは新しい内容、インデックスファイルは保存前のままです。");
    }
    return {};
}

// The files a slot save replaces: "SAVEnnn.DAT" of a slot, and "INDEX.DAT".
bool IsSlotSaveFile(std::string_view name) {
    constexpr std::string_view prefix = "SAVE";
    constexpr std::string_view suffix = ".DAT";
    constexpr std::size_t digits = 3;
    if (name == "INDEX.DAT")
        return true;
    // The length test comes first, so that prefix and suffix cannot overlap and substr stays in
    // range. "SAVE012.DAT" has 4 + 3 + 4 = 11 characters, and "012" goes to IsSlotNumber.
    return name.size() == prefix.size() + digits + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix) &&
           indexfile::IsSlotNumber(std::string(name.substr(prefix.size(), digits)));
}

} // namespace

Result SaveSlot(const TDocument& doc, const std::string& dataPath, const std::string& slot,
                const indexfile::Rows& rows, int selIndex) {
    const std::string dataName = datafile::DataFileName(dataPath, slot);
    // No "SAVE   .DAT" from a row that is no slot, no record naming another slot.
    std::string refused = datafile::RefuseSlot(dataPath, slot);
    if (refused.empty())
        refused = indexfile::RefuseRows(dataPath, rows);
    if (!refused.empty())
        return Result{false, refused + "\n" + Outcome(atomicfile::Left::Old)};
    const datafile::Image image = datafile::BuildImage(doc);
    if (!image.error.empty())
        return Result{false, datafile::WriteFailed(dataName, image.error) + "\n" +
                                 Outcome(atomicfile::Left::Old)};
    if (FinishInterruptedSave(dataPath) == atomicfile::Recovery::Unfinished)
        return Result{false,
                      datafile::WriteFailed(dataName, atomicfile::UnfinishedReplaceReason()) +
                          "\n" + Outcome(atomicfile::Left::Old)};
    // The order matters: the data file is entry 0, and the test of written.failed below relies on
    // that to pick the wording.
    const atomicfile::FileImage files[] = {
        {dataName, image.bytes},
        {indexfile::IndexFileName(dataPath), indexfile::BuildIndex(rows, selIndex)}};
    const atomicfile::Result written = atomicfile::ReplaceAll(files);
    // Follows what the files hold, not whether an error occurred: Left::New with a failure gives
    // filesNew = true together with a message.
    const bool filesNew = written.left == atomicfile::Left::New;
    if (written.Ok())
        return Result{filesNew, {}};
    const std::string& failedName = files[written.failed].path;
    const std::string error = written.failed == 0
                                  ? datafile::WriteFailed(failedName, written.reason)
                                  : indexfile::WriteFailed(failedName, written.reason);
    return Result{filesNew, error + "\n" + Outcome(written.left)};
}

atomicfile::Recovery FinishInterruptedSave(const std::string& dataPath) {
    return atomicfile::FinishReplace(dataPath.empty() ? "/" : dataPath, IsSlotSaveFile);
}

} // namespace slotsave
