/*
 * Keeps unsaved changes in a recovery file and loads them back into a document. Keep is the main
 * entry: it removes the file for an unchanged document and otherwise writes the document's image.
 * m_kept remembers the bytes known to be on disk, so repeated calls without new edits cost no
 * write. Keep, Remove and Read each have to keep it in step with the file.
 */
#include "files/Recovery.h"

#include "doc/Document.h"
#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/FileBytes.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace recovery {
namespace {

constexpr std::size_t kImageSize =
    static_cast<std::size_t>(datafile::kRecordCount) * datafile::kRecordSize;

std::string WriteFailed(const std::string& path, const std::string& reason) {
    return Format(Sj("復元ファイル %s に書き込めません。\n%s"), {paths::ForMessage(path), reason});
}

datafile::ReadResult ReadFailed(datafile::ReadStatus status, const std::string& path) {
    const char* text = status == datafile::ReadStatus::Damaged
                           ? "復元ファイル %s が壊れているため、読み込めません。"
                           : "復元ファイル %s を読み込めません。";
    return {status, Format(Sj(text), {paths::ForMessage(path)})};
}

} // namespace

std::string FilePath() {
    return paths::StateHome() + "/kestrin/recovery/RECOVERY.DAT";
}

TRecoveryFile::TRecoveryFile(std::string path) : m_path(std::move(path)) {}

bool TRecoveryFile::Exists() const {
    return filebytes::Exists(m_path);
}

std::string TRecoveryFile::Keep(const TDocument& doc) {
    if (!doc.IsChanged()) {
        Remove();
        return {};
    }
    const datafile::Image image = datafile::BuildImage(doc);
    if (!image.error.empty())
        return WriteFailed(m_path, image.error);
    // An m_kept without a value equals no image, so the first call and any call after a failure do
    // write.
    if (m_kept == image.bytes)
        return {};
    std::error_code ignored; // a folder that cannot be made fails the write
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    // A failed write may still have replaced the file: its contents are unknown.
    m_kept.reset();
    if (std::string reason = atomicfile::Replace(m_path, image.bytes); !reason.empty())
        return WriteFailed(m_path, reason);
    // Set only after a reported success, so a failed write is tried again on the next call.
    m_kept = image.bytes;
    return {};
}

// The result of unlink is ignored, so calling this with no file present does no harm.
void TRecoveryFile::Remove() {
    ::unlink(m_path.c_str());
    m_kept.reset();
}

// A missing file is reported as unreadable too.
datafile::ReadResult TRecoveryFile::Read(TDocument& doc) {
    const filebytes::Contents file = filebytes::ReadPrefix(m_path, kImageSize);
    switch (file.status) {
    case filebytes::Status::Missing:
    case filebytes::Status::NotRegular:
    case filebytes::Status::Unreadable:
        return ReadFailed(datafile::ReadStatus::Unreadable, m_path);
    case filebytes::Status::Ok:
        break;
    }
    if (datafile::ParseImage(file.bytes, doc).status != datafile::ReadStatus::Ok)
        return ReadFailed(datafile::ReadStatus::Damaged, m_path);
    // The file already holds these bytes, so a Keep that builds the same image skips the write.
    m_kept = file.bytes;
    return {};
}

} // namespace recovery
