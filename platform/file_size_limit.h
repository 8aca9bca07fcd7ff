// Writes past the process's file-size limit (ulimit -f, RLIMIT_FSIZE).
//
// By default the system ends a process with SIGXFSZ the moment one of its
// writes would pass that limit: nothing is said, and a file written in place
// is left cut short. Every program and tool of ours that writes files calls
// this first thing in main(), so such a write fails with EFBIG like any other
// failed write, the writer puts the old file back (or never replaced it), and
// the message says the file is too large.
#pragma once

namespace platform {

// Ignores SIGXFSZ for the rest of the process and the programs it starts
// that do not set their own (the viewers' launch gives them every signal's
// default).
void LetWritesPastTheFileSizeLimitFail();

}  // namespace platform
