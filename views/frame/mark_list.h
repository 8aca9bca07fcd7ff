// `MarkList`: a display window's mark bitmaps by mark number (the cross
// number of the horse shown), and `LoadMarks`, which picks them from the
// "Mark" folder of the program's folder for each new horse.
//
// The folder holds 16 × 16 bitmaps drawn black on white: "%06d.bmp" the
// own mark of a horse, "Temp%04d.bmp" the generic marks handed out from 1
// in number order, "sedaizur.bmp" the mark of every generation-gap cross.
// File names are matched without regard to letter case, since folders
// made on other systems spell them either way. Entry 0 (no cross) always
// takes the first generic file, so a folder needs one generic file more
// than the horse's main crosses without an own mark; shipped folders are
// laid out that way.
//
// Pictures are read on first use and kept until the next horse. A mark
// whose file is missing or cannot be read draws nothing, and the page is
// finished all the same; the files of a horse that could not be read are
// named in one message after the drawing (ReportUnreadable), never in the
// middle of it, each once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace database {
class TCrossTbl;
}

namespace views {

inline constexpr const char* kMarkFolderName = "Mark";
inline constexpr const char* kGapMarkFileName = "sedaizur.bmp";

// Where the mark list's notices go: message boxes with an OK button in the
// program, a record in tests. Texts are CP932.
class MarkMessages {
 public:
  virtual ~MarkMessages() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};

class MarkList {
 public:
  // folder: the program's "Mark" folder.
  MarkList(std::filesystem::path folder, MarkMessages& messages);
  MarkList(const MarkList&) = delete;
  MarkList& operator=(const MarkList&) = delete;

  // LoadMarks: one entry per cross number of table (0 to CrossNoEnd - 1):
  // "sedaizur.bmp" for the generation-gap crosses, else the own mark of the
  // first main-cross horse of that number that has one, else the next
  // generic mark. When the generic marks run out, "汎用マークが足りません。"
  // is shown and the entries still without a file stay empty.
  void Load(const database::TCrossTbl& table);
  // Frees every picture and empties the list.
  void Clear();

  int Count() const { return static_cast<int>(entries_.size()); }
  // The first generation-gap cross number of the horse loaded.
  int FirstGapCrossNo() const { return firstGapCrossNo_; }
  // The file of mark k; empty when mark k has none.
  std::filesystem::path Path(int k) const;
  // The picture of mark k, read from its file on first use; nullptr when
  // mark k has no file or its file cannot be read as a bitmap.
  const platform::Bitmap* Picture(int k);
  // After a page is drawn: the mark files of this horse that could not be
  // read and were not named yet are named in one message.
  void ReportUnreadable();

 private:
  struct Entry {
    std::filesystem::path path;
    std::optional<platform::Bitmap> picture;
    bool read = false;  // the file was tried
  };

  std::filesystem::path folder_;
  MarkMessages& messages_;
  std::vector<Entry> entries_;
  int firstGapCrossNo_ = 0;
  std::vector<std::string> unreadable_;  // file names of this horse's unreadable marks, in the order tried
  std::size_t reported_ = 0;              // how many of them a message has named
};

}  // namespace views
