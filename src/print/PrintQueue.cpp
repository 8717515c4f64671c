/*
 * Asks CUPS about a queue with Get-Printer-Attributes requests and turns the answer into a state,
 * a reason or a list of paper sources. Errors are read from libcups's last-error values, which
 * each further request replaces, so they must be read right after the call they belong to.
 */
#include "print/PrintQueue.h"

#include <cups/cups.h>

#include <cstddef>

namespace printqueue {

namespace {

Queue Unanswered() {
    const ipp_status_t status = cupsLastError();
    const char* reason = cupsLastErrorString();
    // These three statuses stand for a server that cannot be reached or does not answer; any other
    // failure is reported as Missing.
    const bool noServer = status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
                          status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_TIMEOUT;
    return Queue{noServer ? State::NoServer : State::Missing, reason ? reason : ""};
}

template <std::size_t N>
ipp_t* NewAttributesRequest(const std::string& name, const char* const (&attributes)[N]) {
    char uri[HTTP_MAX_URI];
    // HTTP_URI_CODING_ALL escapes the name, so a blank in it becomes %20.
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
    // Refusal is tested first: a queue that is both stopped and refusing jobs is NotAccepting. If
    // neither test matches, or the attributes are absent, the state stays Ready.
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
    // cupsDoRequest frees the request itself; only the response is ours to delete.
    ipp_t* response =
        cupsDoRequest(CUPS_HTTP_DEFAULT, NewAttributesRequest(name, kAttributes), "/");
    // IPP's success statuses end at IPP_STATUS_OK_EVENTS_COMPLETE, so a response with a higher
    // status is an error too. ippDelete accepts null.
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
    ipp_t* response =
        cupsDoRequest(CUPS_HTTP_DEFAULT, NewAttributesRequest(name, kAttributes), "/");
    std::vector<std::string> sources;
    // IPP_TAG_ZERO matches any value type, as sources may be keywords or names. A null response
    // finds no attribute and leaves the list empty.
    if (ipp_attribute_t* supported =
            ippFindAttribute(response, "media-source-supported", IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(supported); ++i)
            sources.emplace_back(ippGetString(supported, i, nullptr));
    }
    ippDelete(response);
    return sources;
}

std::string LastSubmitError() {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    const char* reason = cupsLastErrorString();
    return reason && *reason ? reason : ippErrorString(cupsLastError());
}

} // namespace printqueue
