// RIFF/AVI walker and the uncompressed and RLE8 frame decoders.
#include "platform/gui/avi_animation.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

namespace platform::gui {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr int kMaxSide = 4096;

std::uint32_t U32(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Chunk {
  std::string_view id;
  std::string_view body;
};

// Chunks of one RIFF level; nullopt when a size runs past the data.
std::optional<std::vector<Chunk>> ChunksOf(std::string_view data) {
  std::vector<Chunk> chunks;
  std::size_t at = 0;
  while (at + 8 <= data.size()) {
    const std::uint32_t size = U32(data, at + 4);
    if (size > data.size() - at - 8) return std::nullopt;
    chunks.push_back({data.substr(at, 4), data.substr(at + 8, size)});
    at += 8 + size + (size & 1);  // bodies are padded to an even length
  }
  return chunks;
}

struct Format {
  int width = 0;
  int height = 0;  // negative: top-down rows
  int bits = 0;
  std::uint32_t compression = 0;
  std::vector<QRgb> palette;
};

std::optional<Format> ReadFormat(std::string_view strf) {
  if (strf.size() < 40) return std::nullopt;
  const std::uint32_t headerSize = U32(strf, 0);
  if (headerSize < 40 || headerSize > strf.size()) return std::nullopt;
  Format format;
  format.width = static_cast<std::int32_t>(U32(strf, 4));
  format.height = static_cast<std::int32_t>(U32(strf, 8));
  format.bits = U16(strf, 14);
  format.compression = U32(strf, 16);
  std::uint32_t colours = U32(strf, 32);
  if (format.width <= 0 || format.width > kMaxSide || format.height == 0 ||
      format.height > kMaxSide || format.height < -kMaxSide) {
    return std::nullopt;
  }
  if (format.bits == 8) {
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t available = (strf.size() - headerSize) / 4;
    if (colours > available) colours = static_cast<std::uint32_t>(available);
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t at = headerSize + 4 * i;
      const auto* p = reinterpret_cast<const unsigned char*>(strf.data() + at);
      format.palette.push_back(qRgb(p[2], p[1], p[0]));
    }
    format.palette.resize(256, qRgb(0, 0, 0));
  }
  const bool plays = (format.compression == kRgb && (format.bits == 8 || format.bits == 24 || format.bits == 32)) ||
                     (format.compression == kRle8 && format.bits == 8);
  if (!plays) return std::nullopt;
  return format;
}

// Decodes RLE8 into indexes (bottom-up rows, as stored); a delta frame
// changes only what it names, so indexes carries the previous frame.
void DecodeRle8(std::string_view data, int width, int height, std::vector<std::uint8_t>& indexes) {
  int x = 0;
  int y = 0;
  std::size_t at = 0;
  auto put = [&](std::uint8_t value) {
    if (x < width && y < height) indexes[static_cast<std::size_t>(y) * width + x] = value;
    ++x;
  };
  while (at + 1 < data.size()) {
    const auto count = static_cast<std::uint8_t>(data[at]);
    const auto value = static_cast<std::uint8_t>(data[at + 1]);
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // delta
      if (at + 1 >= data.size()) return;
      x += static_cast<std::uint8_t>(data[at]);
      y += static_cast<std::uint8_t>(data[at + 1]);
      at += 2;
    } else {  // a run of literal indexes, padded to an even length
      if (value > data.size() - at) return;
      for (int i = 0; i < value; ++i) put(static_cast<std::uint8_t>(data[at + i]));
      at += value + (value & 1);
    }
  }
}

QImage FromIndexes(const std::vector<std::uint8_t>& indexes, const Format& format, int height, bool bottomUp) {
  QImage image(format.width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const int source = bottomUp ? height - 1 - y : y;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < format.width; ++x) {
      line[x] = format.palette[indexes[static_cast<std::size_t>(source) * format.width + x]];
    }
  }
  return image;
}

std::optional<QImage> DecodeRgb(std::string_view data, const Format& format, int height, bool bottomUp) {
  const std::size_t stride = ((static_cast<std::size_t>(format.width) * format.bits + 31) / 32) * 4;
  if (data.size() < stride * height) return std::nullopt;
  QImage image(format.width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const int source = bottomUp ? height - 1 - y : y;
    const auto* row = reinterpret_cast<const unsigned char*>(data.data() + stride * source);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < format.width; ++x) {
      if (format.bits == 8) {
        line[x] = format.palette[row[x]];
      } else {
        const int step = format.bits / 8;
        line[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
      }
    }
  }
  return image;
}

}  // namespace

AviAnimation DecodeAvi(std::string_view data) {
  AviAnimation animation;
  if (data.size() < 12 || data.substr(0, 4) != "RIFF" || data.substr(8, 4) != "AVI ") return animation;
  const std::uint32_t riffSize = U32(data, 4);
  if (riffSize < 4 || riffSize > data.size() - 8) return {};
  const auto top = ChunksOf(data.substr(12, riffSize - 4));
  if (!top) return {};
  std::optional<Format> format;
  std::string_view movi;
  for (const Chunk& chunk : *top) {
    if (chunk.id != "LIST" || chunk.body.size() < 4) continue;
    const std::string_view kind = chunk.body.substr(0, 4);
    if (kind == "movi") {
      movi = chunk.body.substr(4);
      continue;
    }
    if (kind != "hdrl") continue;
    const auto header = ChunksOf(chunk.body.substr(4));
    if (!header) return {};
    for (const Chunk& item : *header) {
      if (item.id == "avih" && item.body.size() >= 4 && U32(item.body, 0) > 0) {
        animation.frameMicroseconds = static_cast<int>(std::min<std::uint32_t>(U32(item.body, 0), 10000000));
      }
      if (item.id != "LIST" || item.body.size() < 4 || item.body.substr(0, 4) != "strl" || format) continue;
      const auto stream = ChunksOf(item.body.substr(4));
      if (!stream) return {};
      bool video = false;
      for (const Chunk& part : *stream) {
        if (part.id == "strh" && part.body.size() >= 4) video = part.body.substr(0, 4) == "vids";
        if (part.id == "strf" && video) format = ReadFormat(part.body);
      }
    }
  }
  if (!format || movi.empty()) return {};
  const bool bottomUp = format->height > 0;
  const int height = bottomUp ? format->height : -format->height;
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(format->width) * height, 0);

  // Frames may sit in the movi list directly or inside "rec " lists.
  std::vector<std::string_view> bodies;
  const auto frames = ChunksOf(movi);
  if (!frames) return {};
  for (const Chunk& chunk : *frames) {
    if (chunk.id == "LIST" && chunk.body.size() >= 4 && chunk.body.substr(0, 4) == "rec ") {
      if (const auto inner = ChunksOf(chunk.body.substr(4))) {
        for (const Chunk& part : *inner) bodies.push_back(part.body);
      }
    } else if (chunk.id.size() == 4 && (chunk.id.substr(2) == "db" || chunk.id.substr(2) == "dc")) {
      bodies.push_back(chunk.body);
    }
  }
  for (std::string_view body : bodies) {
    if (format->compression == kRle8) {
      DecodeRle8(body, format->width, height, indexes);
      animation.frames.push_back(FromIndexes(indexes, *format, height, bottomUp));
    } else if (auto image = DecodeRgb(body, *format, height, bottomUp)) {
      animation.frames.push_back(*image);
    }
  }
  return animation;
}

AviAnimation LoadAvi(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeAvi(data);
}

}  // namespace platform::gui
