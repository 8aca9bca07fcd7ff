// Writes past the file-size limit fail instead of ending the process; see
// file_size_limit.h.
#include "platform/file_size_limit.h"

#include <csignal>

namespace platform {

void LetWritesPastTheFileSizeLimitFail() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
