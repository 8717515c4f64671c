// The database of a data directory in the local mode: Kestrin.db beside the
// slot files, holding the history of saved documents and the issued
// records. The slot files and the issued folder stay what they are; the
// database follows them, and takes in at each start what it does not hold
// yet (at the first start: every filled slot and every row of issued.csv).
// A database that is damaged, newer than the program, cannot be written or
// is held by another program is never written: the history is then read-only
// or off, and the files keep working.
#pragma once

#include "core/db/SqliteConnection.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/DbIssueStore.h"

#include <memory>
#include <string>

struct TOptionRec;

enum class HistoryAccess {
    Writable,
    ReadOnly, // searched and read, never written
    Off,      // neither
};

class TLocalHistory final {
  public:
    // <dataPath>/Kestrin.db, created when missing. On a network file system
    // (`networkFolder`) it is locked for this program alone while it runs.
    // Never raises: what went wrong is in the start messages.
    TLocalHistory(const std::string& dataPath, bool networkFolder);
    TLocalHistory(const TLocalHistory&) = delete;
    TLocalHistory& operator=(const TLocalHistory&) = delete;

    static std::string DatabasePath(const std::string& dataPath);

    HistoryAccess Access() const { return m_access; }
    // Another program on another PC holds the folder: this one must not
    // write into it.
    bool HeldElsewhere() const { return m_heldElsewhere; }

    // Why a save into the folder is refused (code page 932): another PC
    // holds it. Empty when saves may go ahead.
    std::string SaveRefusal() const;
    // The history to record saves in: nothing unless it can be written.
    IDocumentHistory* Recorder() {
        return m_access == HistoryAccess::Writable ? m_history.get() : nullptr;
    }

    // The history when it can be read at least, else nothing.
    TDbDocumentHistory* History() { return m_history.get(); }
    // The database when it can be written, for the other tables the program
    // keeps in it; else nothing.
    db::ISqlConnection* Connection() {
        return m_access == HistoryAccess::Writable ? m_connection.get() : nullptr;
    }
    // The issued records when they can be written, else nothing.
    TDbIssueStore* Records() {
        return m_access == HistoryAccess::Writable ? m_records.get() : nullptr;
    }

    // The issued records to search: those of the database while it holds
    // every row of the log (taken in by CatchUp, none missed since), else
    // nothing and the log is searched.
    TDbIssueStore* Listed() { return m_inStep ? Records() : nullptr; }
    // A record the database missed: searches read the log until the next
    // CatchUp.
    void RecordMissed() { m_inStep = false; }

    // What to tell the user when the program starts on this folder (code
    // page 932), each its own message: the warning about a network folder
    // (once per folder, as far as the database can keep that it was given),
    // and why the history is read-only or off.
    std::vector<std::string> StartMessages();

    // Takes in the filled slots whose data file is not the last version of
    // the slot, and the rows of issued.csv without their record, with their
    // copies' bytes, in one transaction. Empty when done, else the message.
    std::string CatchUp(const TOptionRec& options);

  private:
    void Open(db::SqliteOptions options);
    bool NetworkWarningGiven();
    bool LookReadOnly(const db::SqliteOptions& look, std::string& refusal) const;
    void OpenReadOnly(const db::SqliteOptions& options, std::string message);
    void CatchUpSlots(const TOptionRec& options);
    void CatchUpIssued();

    std::string m_dataPath;
    std::string m_path;
    bool m_networkFolder;
    HistoryAccess m_access = HistoryAccess::Off;
    bool m_heldElsewhere = false;
    bool m_inStep = false; // the issued records hold every row of the log
    std::string m_message;
    std::unique_ptr<db::TSqliteConnection> m_connection;
    std::unique_ptr<TDbDocumentHistory> m_history;
    std::unique_ptr<TDbIssueStore> m_records;
};
