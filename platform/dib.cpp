// The info header, the colour table, the row decoders and the run-length
// decoders of device-independent bitmaps, and the BMP file around them.
#include "platform/dib.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {
namespace {

constexpr std::size_t kInfoHeaderSize = 40;    // BITMAPINFOHEADER; later versions only add fields
constexpr std::size_t kFileHeaderSize = 14;    // "BM", file size, two reserved words, pixel offset
// Bit fields: the red, green and blue masks follow the 40 bytes of a
// BITMAPINFOHEADER, or are its first fields beyond them in the later
// versions; either way at offset 40 of the info. The standard masks of 32
// bits a pixel place the colours as an uncompressed picture does.
constexpr std::size_t kMasksOffset = 40;
constexpr std::size_t kMasksSize = 12;
constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kBlueMask = 0x000000FF;
// The largest file LoadBmp reads: a picture of the largest size at 32 bits
// a pixel with a full header and colour table.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{kMaxDibSide} * kMaxDibSide * 4 + 4096;

std::uint32_t U32(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool Plays(int bits, DibCompression compression) {
  switch (compression) {
    case DibCompression::Rgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
    case DibCompression::Rle8:
      return bits == 8;
    case DibCompression::Rle4:
      return bits == 4;
    case DibCompression::Bitfields:
      return bits == 32;
  }
  return false;
}

// Row y of the picture (0 at the top) as stored: bottom-up pictures keep
// their bottom row first.
std::size_t StoredRow(const DibFormat& format, int y) {
  return static_cast<std::size_t>(format.bottomUp ? format.height - 1 - y : y);
}

Bitmap FromIndexes(const DibFormat& format, const std::vector<std::uint8_t>& indexes) {
  Bitmap picture(format.width, format.height);
  for (int y = 0; y < format.height; ++y) {
    const std::size_t row = StoredRow(format, y) * static_cast<std::size_t>(format.width);
    for (int x = 0; x < format.width; ++x) {
      // Indexes carried over from another picture may lie past this palette.
      const std::uint8_t index = indexes[row + x];
      picture.SetPixel(x, y, index < format.palette.size() ? format.palette[index] : kBlack);
    }
  }
  return picture;
}

// Run-length pictures (RLE8 and RLE4) into indexes, stored bottom row
// first. A pair (count, value) is a run; (0, 0) ends a line, (0, 1) the
// picture, (0, 2, dx, dy) moves the position, (0, n) starts n literal
// indexes padded to a 16-bit boundary. Positions beyond the picture are
// skipped; the position is kept in 64 bits, since no file can move it far
// enough to overflow that.
void DecodeRunLength(const DibFormat& format, std::string_view data, std::vector<std::uint8_t>& indexes) {
  const bool nibbles = format.compression == DibCompression::Rle4;
  const std::int64_t width = format.width;
  const std::int64_t height = format.height;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t at = 0;
  auto put = [&](std::int64_t column, std::uint8_t value) {
    if (column < width && y < height) indexes[static_cast<std::size_t>(y * width + column)] = value;
  };
  while (at + 1 < data.size() && y < height) {
    const auto count = static_cast<std::uint8_t>(data[at]);
    const auto value = static_cast<std::uint8_t>(data[at + 1]);
    at += 2;
    if (count > 0) {
      const std::int64_t shown = std::min<std::int64_t>(count, std::max<std::int64_t>(width - x, 0));
      for (std::int64_t i = 0; i < shown; ++i) {
        put(x + i, nibbles ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
      x += count;
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 1 >= data.size()) return;
      x += static_cast<std::uint8_t>(data[at]);
      y += static_cast<std::uint8_t>(data[at + 1]);
      at += 2;
    } else {
      const std::size_t bytes = nibbles ? (value + 1u) / 2 : value;
      if (bytes > data.size() - at) return;
      for (int i = 0; i < value && x + i < width; ++i) {
        const auto byte = static_cast<std::uint8_t>(data[at + (nibbles ? i / 2 : i)]);
        put(x + i, nibbles ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
      }
      x += value;
      at += bytes + (bytes & 1);
    }
  }
}

std::optional<Bitmap> DecodeRows(const DibFormat& format, std::string_view data) {
  const std::size_t stride = format.Stride();
  if (data.size() < stride * static_cast<std::size_t>(format.height)) return std::nullopt;
  Bitmap picture(format.width, format.height);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  for (int y = 0; y < format.height; ++y) {
    const unsigned char* row = bytes + stride * StoredRow(format, y);
    for (int x = 0; x < format.width; ++x) {
      Colour colour = kBlack;
      switch (format.bits) {
        case 1:
          colour = format.palette[(row[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          colour = format.palette[x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F];
          break;
        case 8:
          colour = format.palette[row[x]];
          break;
        default: {
          const unsigned char* pixel = row + static_cast<std::size_t>(x) * (format.bits / 8);
          colour = MakeColour(pixel[2], pixel[1], pixel[0]);
          break;
        }
      }
      picture.SetPixel(x, y, colour);
    }
  }
  return picture;
}

}  // namespace

std::size_t DibFormat::Stride() const {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

std::optional<DibFormat> ReadDibFormat(std::string_view info) {
  if (info.size() < kInfoHeaderSize) return std::nullopt;
  const std::uint32_t headerSize = U32(info, 0);
  if (headerSize < kInfoHeaderSize || headerSize > info.size()) return std::nullopt;
  const auto width = static_cast<std::int32_t>(U32(info, 4));
  const auto height = static_cast<std::int32_t>(U32(info, 8));
  // Checked before the sign is taken off, so the most negative height
  // cannot overflow.
  if (width <= 0 || width > kMaxDibSide || height == 0 || height > kMaxDibSide || height < -kMaxDibSide) {
    return std::nullopt;
  }
  DibFormat format;
  format.width = width;
  format.height = height > 0 ? height : -height;
  format.bottomUp = height > 0;
  format.bits = U16(info, 14);
  const std::uint32_t compression = U32(info, 16);
  if (compression > static_cast<std::uint32_t>(DibCompression::Bitfields)) return std::nullopt;
  format.compression = static_cast<DibCompression>(compression);
  if (!Plays(format.bits, format.compression)) return std::nullopt;
  if (format.compression == DibCompression::Bitfields) {
    if (info.size() < kMasksOffset + kMasksSize || U32(info, kMasksOffset) != kRedMask ||
        U32(info, kMasksOffset + 4) != kGreenMask || U32(info, kMasksOffset + 8) != kBlueMask) {
      return std::nullopt;
    }
  }
  if (format.bits <= 8) {
    const std::uint32_t entries = 1u << format.bits;
    std::uint32_t colours = U32(info, 32);
    if (colours == 0 || colours > entries) colours = entries;
    colours = std::min<std::uint32_t>(colours, static_cast<std::uint32_t>((info.size() - headerSize) / 4));
    for (std::uint32_t i = 0; i < colours; ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(info.data() + headerSize + 4 * i);
      format.palette.push_back(MakeColour(p[2], p[1], p[0]));
    }
    format.palette.resize(entries, kBlack);
  }
  return format;
}

std::optional<Bitmap> DecodeDibPixels(const DibFormat& format, std::string_view pixels,
                                      std::vector<std::uint8_t>& indexes) {
  if (format.compression == DibCompression::Rgb || format.compression == DibCompression::Bitfields) {
    return DecodeRows(format, pixels);
  }
  const std::size_t area = static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.height);
  if (indexes.size() != area) indexes.assign(area, 0);
  DecodeRunLength(format, pixels, indexes);
  return FromIndexes(format, indexes);
}

std::optional<Bitmap> DecodeBmp(std::string_view file) {
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file.substr(0, 2) != "BM") return std::nullopt;
  const auto format = ReadDibFormat(file.substr(kFileHeaderSize));
  if (!format) return std::nullopt;
  // The pixels start where the file header says, after the info header.
  const std::uint32_t offset = U32(file, 10);
  if (offset < kFileHeaderSize + kInfoHeaderSize || offset > file.size()) return std::nullopt;
  std::vector<std::uint8_t> indexes;
  return DecodeDibPixels(*format, file.substr(offset), indexes);
}

std::optional<Bitmap> LoadBmp(const std::filesystem::path& file) {
  // Only a plain file: a pipe or a device under a mark's name would block
  // the read or never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMaxFileSize) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return DecodeBmp(data);
}

}  // namespace platform
