// A small player's decoder for the wait window's animation file: an AVI
// whose video frames are device-independent bitmaps (uncompressed, RLE8 or
// RLE4; platform/dib), as animation controls play them. Every frame is
// decoded at load; the files are a few kilobytes.
//
// Every size and offset in the file is checked against the file; anything
// unexpected makes the load fail, and the wait window then simply shows no
// animation.
#pragma once

#include <QImage>
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform::gui {

struct AviAnimation {
  std::vector<QImage> frames;
  int frameMicroseconds = 100000;
};

// Empty frames when the data is not an AVI this decoder plays.
AviAnimation DecodeAvi(std::string_view data);
AviAnimation LoadAvi(const std::filesystem::path& file);

}  // namespace platform::gui
