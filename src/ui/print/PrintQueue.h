// What the print server says of a queue and of the job just sent to it.
// QPainter::end() returning true only means the page was rendered; whether
// the queue took the job is CUPS's answer, read here through libcups.
#pragma once

#include <string>
#include <vector>

namespace printqueue {

enum class State {
    Ready,        // accepting jobs and printing
    Paused,       // accepting jobs, which wait until the queue is resumed
    NotAccepting, // refuses new jobs
    Missing,      // the server knows no queue of that name
    NoServer,     // the print service does not answer
};

struct Queue {
    State state = State::Ready;
    std::string reason; // CUPS's own words (UTF-8), when it gave any
};

// Looks the queue up on the print server; a server that does not answer
// within a few seconds counts as none.
Queue Look(const std::string& name);

// The queue's media sources (IPP keywords of "media-source-supported") in
// the order it lists them; empty when it has none or does not answer.
std::vector<std::string> MediaSources(const std::string& name);

enum class Server {
    Answers,
    Absent, // nothing takes the connection: Qt's own lookups fail at once as well
    Silent, // it does not answer within a few seconds: Qt's lookups would wait for it
};

// Asks the print server for its default printer on a connection that gives
// up after a few seconds.
Server Probe();

// The print server being asked ("127.0.0.1:631", or its socket's path).
std::string ServerName();

// CUPS's answer to the last job this thread submitted: empty when the job
// was accepted, otherwise CUPS's reason (UTF-8).
std::string LastSubmitError();

} // namespace printqueue
