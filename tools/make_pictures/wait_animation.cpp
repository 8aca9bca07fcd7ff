// The wait window's animation, a ring of twelve dots whose bright dot turns
// once a second, as an AVI with an RLE8 video stream (every frame a key
// frame), the form the wait window plays. The build lays it beside the
// program and the sample generator into a sample program folder.
#include "tools/make_pictures/wait_animation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 48;
constexpr int kFrames = 12;
constexpr int kFrameMicroseconds = 1000000 / kFrames;
constexpr int kDots = 12;
constexpr double kPi = 3.14159265358979323846;

std::string U32(std::uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}
std::string U16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

std::string Chunk(const std::string& id, const std::string& body) {
  std::string out = id + U32(static_cast<std::uint32_t>(body.size())) + body;
  if (body.size() % 2 != 0) out += '\0';
  return out;
}

// Palette: 0 the window's grey, 1..kDots shades from light grey to green.
std::string Palette() {
  std::string out;
  for (int i = 0; i < 256; ++i) {
    int r = 0xF0, g = 0xF0, b = 0xF0;
    if (i >= 1 && i <= kDots) {
      const double t = (i - 1) / double(kDots - 1);  // 0 faint .. 1 bright
      r = int(0xD0 + t * (0x1F - 0xD0));
      g = int(0xD8 + t * (0x4D - 0xD8));
      b = int(0xD0 + t * (0x3A - 0xD0));
    }
    out += char(b);
    out += char(g);
    out += char(r);
    out += '\0';
  }
  return out;
}

// Colour indexes of one frame, bottom row first as the file stores them.
std::vector<std::uint8_t> Frame(int frame) {
  std::vector<std::uint8_t> pixels(kSide * kSide, 0);
  const double centre = (kSide - 1) / 2.0;
  const double ring = kSide * 0.36;
  const double radius = kSide * 0.075;
  for (int dot = 0; dot < kDots; ++dot) {
    const double angle = 2 * kPi * dot / kDots;
    const double cx = centre + ring * std::sin(angle);
    const double cy = centre - ring * std::cos(angle);
    // The dot at the frame's position is brightest, those behind it fade.
    const int age = (frame - dot + kDots) % kDots;
    const auto shade = static_cast<std::uint8_t>(kDots - age);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
          pixels[static_cast<std::size_t>((kSide - 1 - y) * kSide + x)] = shade;
        }
      }
    }
  }
  return pixels;
}

// RLE8: runs of one index per line, an end-of-line after each line and an
// end-of-bitmap at the end.
std::string EncodeRle8(const std::vector<std::uint8_t>& pixels) {
  std::string out;
  for (int y = 0; y < kSide; ++y) {
    int x = 0;
    while (x < kSide) {
      const std::uint8_t value = pixels[static_cast<std::size_t>(y * kSide + x)];
      int run = 1;
      while (x + run < kSide && run < 255 && pixels[static_cast<std::size_t>(y * kSide + x + run)] == value) ++run;
      out += char(run);
      out += char(value);
      x += run;
    }
    out += std::string("\0\0", 2);
  }
  out += std::string("\0\1", 2);
  return out;
}

}  // namespace

std::string WaitAnimationBytes() {
  std::string avih = U32(kFrameMicroseconds) + U32(0) + U32(0) + U32(0x10) + U32(kFrames) + U32(0) + U32(1) +
                     U32(0) + U32(kSide) + U32(kSide) + std::string(16, '\0');
  std::string strh = "vidsRLE " + U32(0) + U16(0) + U16(0) + U32(0) + U32(1) + U32(kFrames) + U32(0) + U32(kFrames) +
                     U32(0) + U32(0xFFFFFFFF) + U32(0) + std::string(8, '\0');
  std::string strf = U32(40) + U32(kSide) + U32(kSide) + U16(1) + U16(8) + U32(1) + U32(0) + U32(0) + U32(0) +
                     U32(256) + U32(0) + Palette();
  const std::string hdrl = "hdrl" + Chunk("avih", avih) + Chunk("LIST", "strl" + Chunk("strh", strh) + Chunk("strf", strf));
  std::string movi = "movi";
  for (int frame = 0; frame < kFrames; ++frame) movi += Chunk("00dc", EncodeRle8(Frame(frame)));
  const std::string body = "AVI " + Chunk("LIST", hdrl) + Chunk("LIST", movi);
  return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}
