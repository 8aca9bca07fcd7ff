// What a program folder holds of its own: the five tables, the rules, the
// chef-de-race list and the marks. A folder with none of them is new; a
// sample goes only there, and a start that misses its tables says how to
// lay one only there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kProgramFolderOwnFiles[] = {"PAR.db",     "QPDATA.db", "NewData.db",  "PAR2.db",
                                                         "QPDATA2.db", "Rule.kb",   "SD_Data.csv", "Mark"};

// Those of kProgramFolderOwnFiles that folder holds, in any letter case (the
// program finds them so), named as in the folder and sorted; empty for a
// new or missing folder.
std::vector<std::string> ProgramFolderFilesPresent(const std::filesystem::path& folder);

}  // namespace platform
