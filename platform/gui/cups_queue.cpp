// One job on a CUPS queue, every answer read; see cups_queue.h.
#include "platform/gui/cups_queue.h"

#include <cups/cups.h>

#include <algorithm>

#include "platform/message_text.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

// The document goes in pieces of this size.
constexpr std::size_t kPiece = 64 * 1024;
// How long a server may take to answer the connection.
constexpr int kConnectMilliseconds = 10000;

const char* const kNoServer = "印刷サーバーに接続できません。";
const char* const kNoQueue = "プリンタが見つかりません。";

// The program's words for the answers a user can act on.
const char* OwnReason(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "プリンタが印刷を受け付けていません。";
    case IPP_STATUS_ERROR_NOT_FOUND: return kNoQueue;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return kNoServer;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return "このプリンタに印刷する権限がありません。";
    default: return nullptr;
  }
}

// The last answer of CUPS, as the user reads it.
std::string LastReason() {
  std::string reason;
  if (const char* own = OwnReason(cupsLastError())) reason = Sjis(own);
  const char* text = cupsLastErrorString();
  if (text != nullptr && *text != '\0') {
    if (!reason.empty()) reason += "\r";
    reason += Utf8ToCp932(text);
  }
  return reason;
}

bool Answered(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// The connection to the server the system names, closed with it.
struct Connection {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectMilliseconds, nullptr);
  ~Connection() {
    if (http != nullptr) httpClose(http);
  }
};

// The job on a queue the server has, over its connection.
bool SendJob(http_t* http, const std::string& queue, const std::string& title, const std::vector<CupsOption>& options,
             std::string_view pdf, int& jobId, std::string& reason) {
  cups_option_t* cupsOptions = nullptr;
  int count = 0;
  for (const CupsOption& option : options)
    count = cupsAddOption(option.first.c_str(), option.second.c_str(), count, &cupsOptions);
  jobId = cupsCreateJob(http, queue.c_str(), title.c_str(), count, cupsOptions);
  cupsFreeOptions(count, cupsOptions);
  if (jobId <= 0) {
    jobId = 0;
    reason = LastReason();
    return false;
  }

  bool sent = cupsStartDocument(http, queue.c_str(), jobId, title.c_str(), CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
  while (sent && !pdf.empty()) {
    const std::size_t size = std::min(pdf.size(), kPiece);
    sent = cupsWriteRequestData(http, pdf.data(), size) == HTTP_STATUS_CONTINUE;
    pdf.remove_prefix(size);
  }
  // Finished even after a failed piece: it ends the request and reads the
  // server's answer, which says why.
  const ipp_status_t finished = cupsFinishDocument(http, queue.c_str());
  if (sent && Answered(finished)) return true;
  reason = LastReason();
  // A job without its whole document must not print.
  cupsCancelJob2(http, queue.c_str(), jobId, 0);
  jobId = 0;
  return false;
}

// Whether the server answered and has queue; else the reason. CUPS itself
// says "No such file or directory" for a server that is gone and for a
// queue it does not have alike, so each is asked on its own.
bool Reach(const Connection& server, const std::string& queue, std::string& reason) {
  if (server.http == nullptr) {
    reason = Sjis(kNoServer) + "\r" + PathInText(cupsServer());
    return false;
  }
  cups_dest_t* destination = cupsGetNamedDest(server.http, queue.c_str(), nullptr);
  if (destination == nullptr) {
    reason = Sjis(kNoQueue);
    return false;
  }
  cupsFreeDests(1, destination);
  return true;
}

}  // namespace

bool CupsQueueAnswers(const std::string& queue, std::string& reason) {
  const Connection server;
  return Reach(server, queue, reason);
}

bool SendToCupsQueue(const std::string& queue, const std::string& title, const std::vector<CupsOption>& options,
                     std::string_view pdf, int& jobId, std::string& reason) {
  jobId = 0;
  const Connection server;
  return Reach(server, queue, reason) && SendJob(server.http, queue, title, options, pdf, jobId, reason);
}

}  // namespace platform::gui
