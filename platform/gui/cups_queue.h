// Handing a finished document to a CUPS print queue, and the queue's answer.
//
// The printer draws a whole job into a PDF document first; this sends it
// as one job (create the job, send the document, finish it) on the CUPS
// server the system names, and reads every answer on the way. A queue that
// takes the job has it: a held job, or one on a stopped queue, is taken all
// the same. A queue that refuses it, one that does not exist and a server
// that does not answer are told with their reason; a job that was made but
// whose document did not arrive whole is cancelled, so nothing half is
// printed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::gui {

// A job's option as CUPS names it ("media", "copies", "sides", ...).
using CupsOption = std::pair<std::string, std::string>;

// Whether the CUPS server the system names answers and has queue (UTF-8);
// otherwise false with the reason (CP932).
bool CupsQueueAnswers(const std::string& queue, std::string& reason);

// Sends pdf to queue (UTF-8, without an instance) as one job titled title
// (UTF-8). True with the job's ID when the queue took it; otherwise false
// with the reason (CP932): the program's own words for the causes a user
// meets, then CUPS's own text.
bool SendToCupsQueue(const std::string& queue, const std::string& title, const std::vector<CupsOption>& options,
                     std::string_view pdf, int& jobId, std::string& reason);

}  // namespace platform::gui
