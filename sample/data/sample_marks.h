// The sample program folder's "Mark" folder: 16 × 16 mark bitmaps drawn
// black on white for the sample's best-known stallions ("%06d.bmp"), the
// generic marks handed out to other cross horses ("Temp%04d.bmp") and the
// generation-shift mark ("sedaizur.bmp"); and the BMP writer they are
// written with, which tests use for their own mark files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "sample/data/sample_population.h"

namespace sample_data {

inline constexpr int kMarkSide = 16;
// Generic marks in the sample folder: more than any sample horse has main
// crosses without a mark of their own, plus the one the first list entry
// takes.
inline constexpr int kSampleGenericMarks = 120;
// Stallions that get a mark of their own.
inline constexpr int kSampleOwnMarks = 12;

// The bytes of a BMP file (BITMAPINFOHEADER) holding picture at bits per
// pixel: 1, 4 or 8 through a colour table of the picture's colours in the
// order they first appear, or 24 directly. topDown stores the top row
// first (a negative height). Throws std::invalid_argument for another
// depth or a picture with more colours than the depth holds.
std::string BmpBytes(const platform::Bitmap& picture, int bits, bool topDown = false);

// The pictures, black on white.
platform::Bitmap GenericMarkPicture(int number);  // number from 1
platform::Bitmap OwnMarkPicture(int index);       // index from 0
platform::Bitmap GapMarkPicture();

// The stallions with the most foals, most first: kSampleOwnMarks IDs.
std::vector<int> MarkedStallions(const Population& population);

// Writes programFolder/"Mark" (created): an own mark for each of
// MarkedStallions in 4 bits, kSampleGenericMarks generic marks in 1 bit
// and "sedaizur.bmp" in 24 bits, each written aside and renamed.
void WriteMarkFolder(const std::filesystem::path& programFolder, const Population& population);

}  // namespace sample_data
