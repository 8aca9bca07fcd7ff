// Marebook's entry point. The main window is still to come: for now the
// program checks that its folder holds a readable database and says so.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

int main() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  auto folder = error ? std::filesystem::current_path() : self.parent_path();
  std::printf("Marebook: database folder %s\n", folder.c_str());
  for (const char* name : {"PAR.db", "QPDATA.db", "NewData.db", "PAR2.db", "QPDATA2.db"}) {
    std::printf("  %-11s %s\n", name, std::filesystem::exists(folder / name) ? "present" : "missing");
  }
  return 0;
}
