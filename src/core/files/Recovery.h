// The recovery file: the unsaved document kept in the data file format
// beside the program's other state, so that an end the user did not choose
// (a logout, a shutdown, a power cut) loses no typed work. It exists only
// while the document has changes that were neither saved nor given up.
#pragma once

#include "core/files/DataFile.h"

#include <optional>
#include <string>

struct TDocument;

namespace recovery {

// $XDG_STATE_HOME/kestrin/recovery/RECOVERY.DAT (~/.local/state/...).
std::string FilePath();

class TRecoveryFile final {
  public:
    explicit TRecoveryFile(std::string path);

    const std::string& Path() const { return m_path; }
    bool Exists() const;

    // Keeps the unsaved changes of `doc`: writes its data file image (folders
    // made as needed, the file replaced atomically) unless the file already
    // holds that image from the last write; removes the file when `doc` has
    // no changes. Returns the reason (code page 932) the file could not be
    // written, empty otherwise.
    std::string Keep(const TDocument& doc);
    // Removes the file: the changes were saved or given up.
    void Remove();
    // Takes the kept document into `doc` (header, Adjust, lines), as the
    // data file reader does; on any failure `doc` is untouched and the file
    // is moved aside (RECOVERY.DAT.unreadable-<time>), named in the message,
    // so that nothing the program does later removes it.
    datafile::ReadResult Read(TDocument& doc);

  private:
    std::string m_path;
    std::optional<std::string> m_kept; // the image the file holds, when known
};

} // namespace recovery
