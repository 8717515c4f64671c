// The check that the data directory can be read or written: a probe file
// "Drive.chk" is created there and removed again, and the system error maps to
// the program's result codes and messages.
#pragma once

#include <functional>
#include <string>

namespace datadir {

enum class Mode { Read, Write };

constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kWriteProtected = 19;
constexpr int kNotReady = 21;

struct Probe {
    int code = 0;                   // 0 when the probe file could be created
    bool directoryReadable = false; // the directory can be listed and searched
};

// Creates the probe exclusively and removes it. Only a probe that this call
// created is ever removed; when a "Drive.chk" is already there, a probe of a
// unique name is used instead.
Probe ProbeDirectory(const std::string& dir);

// The default data directory (documents + "/Kestrin") is created the first
// time it is needed; any other directory is left as it is.
void CreateIfDefault(const std::string& dir);

// The result code for the errno of a failed probe.
int CodeForErrno(int error);
// The message of a result code (code page 932).
std::string Message(int code);
// Whether a probe passes the check: a write check only on 0, a read check also
// on a write-protected medium and on denied access to a readable directory.
bool Passes(const Probe& probe, Mode mode);

// Fault seam for tests: called before the probe is created; a nonzero errno
// makes the creation fail with it.
using ProbeHook = std::function<int(const std::string& dir)>;
void SetProbeHook(ProbeHook hook);

} // namespace datadir
