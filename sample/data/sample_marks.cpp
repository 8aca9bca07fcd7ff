// The sample's mark pictures, drawn from ten shapes, and the BMP writer
// (see the header).
#include "sample/data/sample_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "platform/whole_file.h"
#include "sample/data/sample_tables.h"

namespace sample_data {
namespace {

using platform::Bitmap;
using platform::kBlack;
using platform::kWhite;

// Little-endian, lowest byte first, as BMP header fields are stored; 40 becomes 28 00 00 00.
std::string U32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}
std::string U16(std::uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// Whether the pixel whose centre lies (dx, dy) from the picture's centre
// belongs to a shape.
using Shape = std::function<bool(double dx, double dy)>;

// Built once on first use. The order matters, since OwnMarkPicture and the generic list pick
// shapes by position.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      [](double dx, double dy) { return dx * dx + dy * dy <= 49.0; },                       // disc
      [](double dx, double dy) { return std::abs(dx) <= 6.5 && std::abs(dy) <= 6.5; },       // square
      [](double dx, double dy) { return std::abs(dx) + std::abs(dy) <= 7.5; },               // diamond
      [](double dx, double dy) { return dy >= -6.5 && dy <= 6.5 && std::abs(dx) <= (dy + 7.0) / 2.0; },  // triangle
      [](double dx, double dy) { return dy >= -6.5 && dy <= 6.5 && std::abs(dx) <= (7.0 - dy) / 2.0; },  // down
      [](double dx, double dy) {  // plus
        return std::abs(dx) <= 6.5 && std::abs(dy) <= 6.5 && (std::abs(dx) <= 2.0 || std::abs(dy) <= 2.0);
      },
      [](double dx, double dy) {  // saltire
        return dx * dx + dy * dy <= 56.0 && (std::abs(dx - dy) <= 2.5 || std::abs(dx + dy) <= 2.5);
      },
      [](double dx, double dy) {  // octagon
        return std::abs(dx) <= 6.5 && std::abs(dy) <= 6.5 && std::abs(dx) + std::abs(dy) <= 8.5;
      },
      [](double dx, double dy) { return std::abs(dx) <= 6.5 && std::abs(dy) <= 6.5 && std::abs(dx) <= std::abs(dy); },
      [](double dx, double dy) {  // ring of a half-moon
        return dx * dx + dy * dy <= 49.0 && (dx + 3.0) * (dx + 3.0) + dy * dy > 30.0;
      },
  };
  return shapes;
}

bool Inside(const Shape& shape, int x, int y) {
  // Pixels off the picture count as outside, so a shape pixel on the border is an edge pixel.
  if (x < 0 || y < 0 || x >= kMarkSide || y >= kMarkSide) return false;
  // Pixel x has its centre at x + 0.5 and the picture's centre is 8, so columns 0 and 15 give dx
  // of -7.5 and 7.5.
  return shape(x + 0.5 - kMarkSide / 2.0, y + 0.5 - kMarkSide / 2.0);
}

// A shape pixel with any of its four neighbours outside, which gives an outline one pixel wide.
bool OnEdge(const Shape& shape, int x, int y) {
  return Inside(shape, x, y) && (!Inside(shape, x - 1, y) || !Inside(shape, x + 1, y) || !Inside(shape, x, y - 1) ||
                                 !Inside(shape, x, y + 1));
}

constexpr int kFillings = 8;

// The fillings of a shape: whole, outline, outline with a centre dot,
// outline with the left, top, right or bottom half filled, whole with a
// hole.
bool Filled(const Shape& shape, int filling, int x, int y) {
  // The 4 × 4 block of pixels 6 to 9 around the centre, used by fillings 2 and 7.
  const bool centre = x >= 6 && x < 10 && y >= 6 && y < 10;
  const int half = kMarkSide / 2;
  switch (filling) {
    case 0: return Inside(shape, x, y);
    case 1: return OnEdge(shape, x, y);
    case 2: return OnEdge(shape, x, y) || (centre && Inside(shape, x, y));
    case 3: return OnEdge(shape, x, y) || (x < half && Inside(shape, x, y));
    case 4: return OnEdge(shape, x, y) || (y < half && Inside(shape, x, y));
    case 5: return OnEdge(shape, x, y) || (x >= half && Inside(shape, x, y));
    case 6: return OnEdge(shape, x, y) || (y >= half && Inside(shape, x, y));
    default: return Inside(shape, x, y) && !centre;
  }
}

// Starts white and blackens each pixel the predicate picks, so the result holds at most two
// colours.
Bitmap Draw(const std::function<bool(int, int)>& black) {
  Bitmap picture(kMarkSide, kMarkSide, kWhite);
  for (int y = 0; y < kMarkSide; ++y) {
    for (int x = 0; x < kMarkSide; ++x) {
      if (black(x, y)) picture.SetPixel(x, y, kBlack);
    }
  }
  return picture;
}

}  // namespace

std::string BmpBytes(const Bitmap& picture, int bits, bool topDown) {
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) throw std::invalid_argument("unsupported depth");
  std::vector<platform::Colour> palette;
  // Each colour is listed once, in the order Pixels yields it, then the list is padded with black
  // to the full 2^bits entries; a black-on-white picture at 4 bits gets fourteen padding entries.
  if (bits <= 8) {
    for (platform::Colour colour : picture.Pixels()) {
      if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);
    }
    if (palette.size() > (1u << bits)) throw std::invalid_argument("too many colours for the depth");
    palette.resize(1u << bits, kBlack);
  }
  const int width = picture.Width();
  const int height = picture.Height();
  // Rows are padded to whole 32-bit words: 16 pixels take 4 bytes at 1 bit, 8 at 4 bits and 48 at
  // 24 bits.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // Zero-filled, since the packing below only ORs bits in and the row padding must stay zero.
  std::string pixels(stride * height, '\0');
  for (int row = 0; row < height; ++row) {
    // Without topDown the bottom row is stored first, as the positive height written below
    // declares.
    const int y = topDown ? row : height - 1 - row;
    char* out = pixels.data() + stride * row;
    for (int x = 0; x < width; ++x) {
      const platform::Colour colour = picture.Pixel(x, y);
      if (bits == 24) {
        out[3 * x] = static_cast<char>(platform::BlueOf(colour));
        out[3 * x + 1] = static_cast<char>(platform::GreenOf(colour));
        out[3 * x + 2] = static_cast<char>(platform::RedOf(colour));
        continue;
      }
      // std::find takes the first match, so the black padding entries are never used; every colour
      // is found, because the palette was built from these pixels.
      const auto index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), colour) - palette.begin());
      const int bit = x * bits;
      // Pixels pack from the high bits down: at 4 bits x = 0 lands at shift 4 and x = 1 at shift
      // 0, and at 8 bits the shift is always 0.
      const int shift = 8 - bits - bit % 8;
      out[bit / 8] = static_cast<char>(static_cast<unsigned char>(out[bit / 8]) | (index << shift));
    }
  }
  std::string table;
  for (platform::Colour colour : palette) {
    table += {static_cast<char>(platform::BlueOf(colour)), static_cast<char>(platform::GreenOf(colour)),
              static_cast<char>(platform::RedOf(colour)), '\0'};
  }
  // The pixels follow the 14-byte file header, the 40-byte info header and the table; a 1-bit
  // picture's two entries give 62.
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(table.size());
  std::string file = "BM" + U32(offset + static_cast<std::uint32_t>(pixels.size())) + U32(0) + U32(offset);
  // Info header: its size, width, height (negative for top-down), one plane, depth, no
  // compression, image size, 2835 pixels per metre each way, the table's entry count and 0
  // important colours.
  file += U32(40) + U32(static_cast<std::uint32_t>(width)) +
          U32(static_cast<std::uint32_t>(topDown ? -height : height)) + U16(1) + U16(static_cast<std::uint16_t>(bits)) +
          U32(0) + U32(static_cast<std::uint32_t>(pixels.size())) + U32(2835) + U32(2835) +
          U32(static_cast<std::uint32_t>(palette.size())) + U32(0);
  return file + table + pixels;
}

Bitmap GenericMarkPicture(int number) {
  // Every shape in every filling, then all of them again underlined, then
  // with a bar at the left, leaving out a picture that came out like an
  // earlier one (a symmetric shape half filled one way or the other); past
  // the last, the list starts again.
  static const std::vector<Bitmap> pictures = [] {
    std::vector<Bitmap> distinct;
    // Up to 3 × 8 × 10 = 240 candidates before duplicates are dropped; the order of the loops
    // fixes which picture each number gets.
    for (int decoration = 0; decoration < 3; ++decoration) {
      for (int filling = 0; filling < kFillings; ++filling) {
        for (const Shape& shape : Shapes()) {
          // Decoration 1 adds a black bottom row and decoration 2 a black left column.
          Bitmap picture = Draw([&](int x, int y) {
            // The shapes keep off the bottom row and the left column.
            if (decoration == 1 && y == kMarkSide - 1) return true;
            if (decoration == 2 && x == 0) return true;
            return Filled(shape, filling, x, y);
          });
          // Each picture is compared pixel by pixel with every kept one; this is quadratic, but
          // the list is built only once.
          const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                        [&](const Bitmap& other) { return other.Pixels() == picture.Pixels(); });
          if (!seen) distinct.push_back(std::move(picture));
        }
      }
    }
    return distinct;
  }();
  // Number 1 gives the first picture, and so does any number below 1; past the end, the index
  // wraps by the list's size.
  return pictures[static_cast<std::size_t>(std::max(number - 1, 0)) % pictures.size()];
}

Bitmap OwnMarkPicture(int index) {
  // The shape cut out of a black tile, then its outline drawn in white on
  // the tile: unlike any generic mark.
  const auto at = static_cast<std::size_t>(std::max(index, 0));
  // Indexes 0 to 9 cut each shape out solid, 10 to 19 draw their outlines, and 20 starts over with
  // the first shape solid.
  const Shape& shape = Shapes()[at % Shapes().size()];
  const bool outline = (at / Shapes().size()) % 2 == 1;
  return Draw([&](int x, int y) {
    const bool tile = x >= 1 && x < kMarkSide - 1 && y >= 1 && y < kMarkSide - 1;
    return tile && !(outline ? OnEdge(shape, x, y) : Inside(shape, x, y));
  });
}

Bitmap GapMarkPicture() {
  // Two steps of a stair: one generation down, one across.
  return Draw([](int x, int y) {
    // The treads fill rows 3 to 5 and 9 to 11; the risers fill columns 5 to 7 and 12 to 14.
    const bool treads = (y >= 3 && y < 6 && x >= 1 && x < 8) || (y >= 9 && y < 12 && x >= 8 && x < 15);
    const bool risers = (x >= 5 && x < 8 && y >= 3 && y < 12) || (x >= 12 && x < 15 && y >= 9 && y < 15);
    return treads || risers;
  });
}

std::vector<int> MarkedStallions(const Population& population) {
  std::vector<int> stallions;
  for (int i = 0; i < static_cast<int>(population.horses.size()); ++i) {
    if (population.horses[static_cast<std::size_t>(i)].stallion) stallions.push_back(i);
  }
  const auto& horses = population.horses;
  // Fewer than kSampleOwnMarks when the population has fewer stallions.
  const std::size_t kept = std::min<std::size_t>(kSampleOwnMarks, stallions.size());
  // Only the first kept places are ordered; ties in foals go to the smaller ID, so the choice is
  // deterministic.
  std::partial_sort(stallions.begin(), stallions.begin() + static_cast<std::ptrdiff_t>(kept), stallions.end(),
                    [&](int a, int b) {
                      const Horse& first = horses[static_cast<std::size_t>(a)];
                      const Horse& second = horses[static_cast<std::size_t>(b)];
                      return first.foals != second.foals ? first.foals > second.foals : first.id < second.id;
                    });
  std::vector<int> ids;
  // Horse IDs, not indexes, since they name the mark files.
  for (std::size_t i = 0; i < kept; ++i) ids.push_back(horses[static_cast<std::size_t>(stallions[i])].id);
  return ids;
}

void WriteMarkFolder(const std::filesystem::path& programFolder, const Population& population) {
  const std::filesystem::path folder = programFolder / "Mark";
  std::filesystem::create_directories(folder);
  char name[32];
  const std::vector<int> stallions = MarkedStallions(population);
  for (std::size_t i = 0; i < stallions.size(); ++i) {
    // Own mark i goes to the i-th busiest stallion, and the file is named by its ID padded to six
    // digits.
    std::snprintf(name, sizeof name, "%06d.bmp", stallions[i]);
    platform::WriteWholeFile(folder / name, BmpBytes(OwnMarkPicture(static_cast<int>(i)), 4));
  }
  for (int number = 1; number <= kSampleGenericMarks; ++number) {
    std::snprintf(name, sizeof name, "Temp%04d.bmp", number);
    platform::WriteWholeFile(folder / name, BmpBytes(GenericMarkPicture(number), 1));
  }
  // The gap mark is written at 24 bits, so its file has no colour table.
  platform::WriteWholeFile(folder / "sedaizur.bmp", BmpBytes(GapMarkPicture(), 24));
}

}  // namespace sample_data
