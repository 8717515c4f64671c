#include "core/files/Recovery.h"

#include "core/doc/Document.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace recovery {
namespace {

std::string WriteFailed(const std::string& path, const std::string& reason) {
    return Format(Sj("復元ファイル %s に書き込めません。\n%s"), {paths::ForMessage(path), reason});
}

// A kept file that cannot be taken back is moved aside under a name of its
// own, never removed: the next keep or a save would otherwise delete work it
// may still hold. The new name, or empty when it could not be moved.
std::string MoveAside(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime_r(&now, &local));
    for (int n = 1; n < 100; ++n) {
        const std::string aside =
            path + ".unreadable-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

datafile::ReadResult ReadFailed(datafile::ReadStatus status, const std::string& path,
                                const std::string& aside) {
    const char* text = status == datafile::ReadStatus::Damaged
                           ? "復元ファイル %s が壊れているため、読み込めません。"
                           : "復元ファイル %s を読み込めません。";
    std::string message = Format(Sj(text), {paths::ForMessage(path)});
    if (!aside.empty())
        message += Format(Sj("\n%s として残しました。"), {paths::ForMessage(aside)});
    return {status, message};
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
    if (m_kept == image.bytes)
        return {};
    std::error_code ignored; // a folder that cannot be made fails the write
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    // A failed write may still have replaced the file: its contents are unknown.
    m_kept.reset();
    if (std::string reason = atomicfile::Replace(m_path, image.bytes); !reason.empty())
        return WriteFailed(m_path, reason);
    m_kept = image.bytes;
    return {};
}

void TRecoveryFile::Remove() {
    ::unlink(m_path.c_str());
    m_kept.reset();
}

datafile::ReadResult TRecoveryFile::Read(TDocument& doc) {
    std::string image;
    switch (const datafile::ReadStatus status = datafile::ReadImageFile(m_path, doc, &image)) {
    case datafile::ReadStatus::Ok:
        m_kept = std::move(image);
        return {};
    case datafile::ReadStatus::Missing:
    case datafile::ReadStatus::Unreadable:
    case datafile::ReadStatus::Damaged:
        m_kept.reset();
        return ReadFailed(
            status == datafile::ReadStatus::Damaged ? status : datafile::ReadStatus::Unreadable,
            m_path, MoveAside(m_path));
    }
    return {};
}

} // namespace recovery
