// Device-independent bitmaps: the pictures inside BMP files (the mark
// bitmaps of the "Mark" folder) and the frames of the wait window's AVI.
//
// A DIB is an info header (BITMAPINFOHEADER or a larger version of it),
// a colour table for the palette depths, and rows of pixels padded to four
// bytes, bottom row first unless the height is negative. Decoded here:
// 1, 4 and 8 bits a pixel through the colour table, 24 and 32 bits as
// blue, green, red (32 bits also with bit fields, when the masks are the
// standard ones that say exactly that, as paint programs write them), and
// 8-bit (RLE8) and 4-bit (RLE4) run-length pictures.
//
// These files come from outside the program: every size and offset is
// checked against the data before it is used, and anything unexpected
// makes the decode fail rather than read or write out of bounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace platform {

// Widest and tallest picture decoded, in pixels.
inline constexpr int kMaxDibSide = 4096;

enum class DibCompression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3 };

struct DibFormat {
  int width = 0;
  int height = 0;  // rows, always positive
  bool bottomUp = true;
  int bits = 0;    // 1, 4, 8, 24 or 32
  DibCompression compression = DibCompression::Rgb;
  // The colours of the palette depths, always 2^bits entries: entries the
  // file does not give are black.
  std::vector<Colour> palette;

  // Bytes of one uncompressed row, padded to four.
  std::size_t Stride() const;
};

// Reads an info header with its colour table; info may run on past them.
// nullopt for a header this decoder does not read (OS/2 headers, bit
// fields other than 32-bit blue, green, red, JPEG or PNG inside, a size
// beyond kMaxDibSide).
std::optional<DibFormat> ReadDibFormat(std::string_view info);

// Decodes the pixel data of one picture. Run-length pictures are drawn over
// indexes, the palette indexes of the picture before (an animation's delta
// frames change only what they name; width × height entries, stored bottom
// row first), which are updated; a picture of its own passes zeros.
// nullopt when uncompressed data is shorter than the picture.
std::optional<Bitmap> DecodeDibPixels(const DibFormat& format, std::string_view pixels,
                                      std::vector<std::uint8_t>& indexes);

// The picture of a BMP file's bytes; nullopt when they are not a BMP file
// this decoder reads, or are damaged.
std::optional<Bitmap> DecodeBmp(std::string_view file);
// The same for a file on disk; nullopt also when it cannot be read.
std::optional<Bitmap> LoadBmp(const std::filesystem::path& file);

}  // namespace platform
