/*
 * Asks the CUPS server about its queues and turns the IPP answers, or libcups's last error, into
 * plain values. Look, MediaSources and Probe each open a connection, send one request and free the
 * response, and the connection closes itself on return. The last error is kept by libcups for each
 * thread and overwritten by the next request, so LastSubmitError has to be called on the
 * submitting thread before anything else is asked of the server.
 */
#include "ui/print/PrintQueue.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>

namespace printqueue {

namespace {

// How long the server has to take the connection, and then to answer.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 3;

// unique_ptr does not call its deleter on null, so a failed connect never reaches httpClose.
struct CloseConnection {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, CloseConnection>;

// libcups calls this when the time set has run out; 0 ends the wait, any other value would start
// it again.
int GiveUp(http_t*, void*) {
    return 0;
}

// A connection of its own to the print server, so that no request waits
// longer for it than the few seconds above (libcups's shared one waits on).
Connection Connect() {
    // The limit given here covers connecting only; waiting for data has its own, set below. Null
    // comes back when no connection was made, and callers test for it.
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 kConnectMilliseconds, nullptr));
    if (http)
        httpSetTimeout(http.get(), kAnswerSeconds, GiveUp, nullptr);
    return http;
}

// Why the server gave no attributes: a queue it does not know, no server,
// or a refusal for another reason (not allowed, …), told in CUPS's words.
Queue Unanswered() {
    const ipp_status_t status = cupsLastError();
    const char* reason = cupsLastErrorString();
    // NotAccepting stands for every status not picked out below, such as a refusal for lack of
    // rights. The text may be null, which std::string must not be built from.
    Queue queue{State::NotAccepting, reason ? reason : ""};
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        queue.state = State::Missing;
    else if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
             status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_TIMEOUT)
        queue.state = State::NoServer;
    return queue;
}

template <std::size_t N>
ipp_t* NewAttributesRequest(const std::string& name, const char* const (&attributes)[N]) {
    char uri[HTTP_MAX_URI];
    // The name is percent-encoded on the way in: a queue called "Tray A" becomes
    // /printers/Tray%20A. Port 0 leaves the port out of the URI.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(N), nullptr, attributes);
    return request;
}

Queue QueueOf(ipp_t* response) {
    Queue queue;
    if (ipp_attribute_t* message =
            ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        queue.reason = ippGetString(message, 0, nullptr);
    ipp_attribute_t* accepting =
        ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    // Refusing jobs outranks being stopped, so a queue that is both reports NotAccepting. An
    // attribute left out of the answer counts as no obstacle, and the state stays Ready.
    if (accepting && !ippGetBoolean(accepting, 0))
        queue.state = State::NotAccepting;
    else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        queue.state = State::Paused;
    return queue;
}

} // namespace

Queue Look(const std::string& name) {
    static const char* const kAttributes[] = {"printer-state", "printer-state-message",
                                              "printer-is-accepting-jobs"};
    const Connection http = Connect();
    if (!http)
        return Queue{State::NoServer, {}};
    ipp_t* response = cupsDoRequest(http.get(), NewAttributesRequest(name, kAttributes), "/");
    // An unknown queue can still bring a response, so the status is tested too; successful ones
    // end at this constant. cupsDoRequest has freed the request in either case, and ippDelete
    // accepts null.
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(response);
        return Unanswered();
    }
    Queue queue = QueueOf(response);
    ippDelete(response);
    return queue;
}

std::vector<std::string> MediaSources(const std::string& name) {
    static const char* const kAttributes[] = {"media-source-supported"};
    const Connection http = Connect();
    if (!http)
        return {};
    ipp_t* response = cupsDoRequest(http.get(), NewAttributesRequest(name, kAttributes), "/");
    std::vector<std::string> sources;
    // A null response finds no attribute and gives an empty list. IPP_TAG_ZERO matches whatever
    // value type the server used.
    if (ipp_attribute_t* supported =
            ippFindAttribute(response, "media-source-supported", IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(supported); ++i)
            sources.emplace_back(ippGetString(supported, i, nullptr));
    }
    ippDelete(response);
    return sources;
}

Server Probe() {
    // Cleared so that an ETIMEDOUT left by an earlier call cannot make an absent server look
    // silent.
    errno = 0;
    const Connection http = Connect();
    if (!http)
        return errno == ETIMEDOUT ? Server::Silent : Server::Absent;
    ipp_t* response = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    // Any IPP answer will do, "no default printer" too.
    const Server server = response ? Server::Answers : Server::Silent;
    ippDelete(response);
    return server;
}

std::string ServerName() {
    const std::string server = cupsServer();
    return server.starts_with('/') ? server : server + ':' + std::to_string(ippPort());
}

std::string LastSubmitError() {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    const char* reason = cupsLastErrorString();
    // Empty means accepted, so a failure without a text falls back on the name of its IPP status.
    return reason && *reason ? reason : ippErrorString(cupsLastError());
}

} // namespace printqueue
