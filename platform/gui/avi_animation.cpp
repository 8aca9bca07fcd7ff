// RIFF/AVI walker; the frames are device-independent bitmaps, decoded by
// platform/dib.
#include "platform/gui/avi_animation.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/dib.h"
#include "platform/gui/raster_canvas.h"

namespace platform::gui {
namespace {

// Reads four bytes as a little-endian unsigned value; callers check first that at + 4 fits in
// data.
std::uint32_t U32(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Both views point into the caller's data, so the chunks are valid only while that data lives.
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
    // Compared by subtraction so a huge size cannot overflow; the loop condition already keeps
    // data.size() - at - 8 from going negative.
    if (size > data.size() - at - 8) return std::nullopt;
    chunks.push_back({data.substr(at, 4), data.substr(at + 8, size)});
    // A body of 5 bytes moves at by 14, not 13; a final pad byte past the end just ends the loop.
    at += 8 + size + (size & 1);  // bodies are padded to an even length
  }
  return chunks;
}

}  // namespace

AviAnimation DecodeAvi(std::string_view data) {
  AviAnimation animation;
  if (data.size() < 12 || data.substr(0, 4) != "RIFF" || data.substr(8, 4) != "AVI ") return animation;
  const std::uint32_t riffSize = U32(data, 4);
  // The RIFF size counts from offset 8 and includes the 4-byte form type "AVI ", so the top-level
  // chunks start at 12 and span riffSize - 4 bytes.
  if (riffSize < 4 || riffSize > data.size() - 8) return {};
  const auto top = ChunksOf(data.substr(12, riffSize - 4));
  if (!top) return {};
  std::optional<DibFormat> format;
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
        // A zero duration keeps the default of 100000; larger values are capped at 10 seconds,
        // which also keeps the cast to int in range.
        animation.frameMicroseconds = static_cast<int>(std::min<std::uint32_t>(U32(item.body, 0), 10000000));
      }
      // Once a format is found, later stream lists are skipped, so the first video stream's format
      // is the one used.
      if (item.id != "LIST" || item.body.size() < 4 || item.body.substr(0, 4) != "strl" || format) continue;
      const auto stream = ChunksOf(item.body.substr(4));
      if (!stream) return {};
      bool video = false;
      for (const Chunk& part : *stream) {
        // The strh must come before its strf: video is only true after a "vids" header.
        if (part.id == "strh" && part.body.size() >= 4) video = part.body.substr(0, 4) == "vids";
        if (part.id == "strf" && video) format = ReadDibFormat(part.body);
      }
    }
  }
  if (!format || movi.empty()) return {};
  // The palette indexes of the frame before, which run-length delta
  // frames draw over.
  std::vector<std::uint8_t> indexes;

  // Frames may sit in the movi list directly or inside "rec " lists.
  std::vector<std::string_view> bodies;
  const auto frames = ChunksOf(movi);
  if (!frames) return {};
  for (const Chunk& chunk : *frames) {
    if (chunk.id == "LIST" && chunk.body.size() >= 4 && chunk.body.substr(0, 4) == "rec ") {
      // A malformed "rec " list is skipped here rather than failing the load.
      if (const auto inner = ChunksOf(chunk.body.substr(4))) {
        for (const Chunk& part : *inner) bodies.push_back(part.body);
      }
    } else if (chunk.id.size() == 4 && (chunk.id.substr(2) == "db" || chunk.id.substr(2) == "dc")) {
      bodies.push_back(chunk.body);
    }
  }
  for (std::string_view body : bodies) {
    // indexes carries pixels from frame to frame, so bodies must be decoded in file order; a frame
    // that fails to decode is dropped.
    if (const auto frame = DecodeDibPixels(*format, body, indexes)) animation.frames.push_back(ToQImage(*frame));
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
