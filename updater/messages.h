// The updater's string table: its error messages by number and its default
// caption. Message numbers 5, 7 and 11 are not used.
#pragma once

namespace updater {

// The caption when neither the command line nor the script names the run.
inline constexpr const char kDefaultCaption[] = "Quillan アップデータ";

// The reason shown under a failed copy's message when the copy ran into the
// file-size limit of the process (the old file is kept).
inline constexpr const char kFileTooLarge[] = "ファイルが大きすぎます。";

// printf-style text of message id; the empty text for an unknown id.
const char* MessageText(int id);

}  // namespace updater
