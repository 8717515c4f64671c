// The table of document store implementations the contract runs against.
// Each backend starts empty, and can be made to fail its saves as a full disk
// or a lost connection would.
#pragma once

#include "TestFiles.h"

#include "core/platform/AtomicFile.h"
#include "core/store/SlotDocumentStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// The files of a data directory: SAVEnnn.DAT and INDEX.DAT.
class SlotFilesBackend final {
  public:
    ~SlotFilesBackend() { atomicfile::SetFaultHook(nullptr); }

    IDocumentStore& Store() { return m_store; }
    void FailSaves() {
        atomicfile::SetFaultHook(
            [](const char* step) { return std::strcmp(step, "write") ? 0 : ENOSPC; });
    }
    void StopFailing() { atomicfile::SetFaultHook(nullptr); }

  private:
    TempDir m_dir;
    TSlotDocumentStore m_store{m_dir.Path()};
};

using StoreBackends = testing::Types<SlotFilesBackend>;
