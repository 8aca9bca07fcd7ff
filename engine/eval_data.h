// The stored logic evaluations: "EVAL_DATA.dat" for the horses of the
// database and "EVAL_DATA2.dat" for the horses the user registers.
//
// Both files are headerless runs of 20-byte little-endian records:
//
//   0  int32  horse ID
//   4  uint8  grade (result slot 0)
//   5  uint8  x8  marks of the eight criteria (slots 1, 3, 5, 7, 9, 15, 18, 20)
//   13 uint8  invalid flag: 0 the record is valid, anything else hides it
//   14 2 bytes zero
//   16 int32  leading-influence horse ID (slot 2)
//
// "EVAL_DATA.dat" holds the database horses in strictly ascending ID order
// and is searched by bisection. "EVAL_DATA2.dat" keeps the record of user
// horse ID at index ID - 900000, with zero records between, so storing,
// clearing and looking up a horse all address the same record. A file in
// the older packed form (records in ascending order, as earlier rebuilds
// wrote it) is read just as well: it is laid out by index in memory when
// opened and written in that layout by the first store or clear.
//
// Stores and clears rewrite the file aside and rename it into place, so a
// failure leaves the old file whole.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval_data_output.h"
#include "engine/rule_engine.h"

namespace engine {

inline constexpr std::size_t EvalRecordSize = 20;
inline constexpr int UserHorseIdFirst = 900000;
inline constexpr int PlannedMatingIdFirst = 1000000;

inline bool IsUserHorseId(int id) { return id >= UserHorseIdFirst && id < PlannedMatingIdFirst; }

// The result slots that hold the eight criteria's marks, in record order.
inline constexpr std::array<int, 8> MarkSlots = {1, 3, 5, 7, 9, 15, 18, 20};
inline constexpr int GradeSlot = 0;
inline constexpr int LeadingHorseSlot = 2;

struct EvalDataRecord {
  std::int32_t HorseId = 0;
  std::uint8_t Grade = 0;
  std::array<std::uint8_t, 8> Marks{};
  std::uint8_t Invalid = 0;
  std::int32_t LeadingId = 0;

  // The record of a computed result: each byte the low 8 bits of its slot
  // read as a whole decimal integer (0 when it is not one), the leading ID
  // from slot 2's six-digit text.
  static EvalDataRecord FromSlots(int horseId, const ResultSlots& slots);
  static EvalDataRecord Decode(const unsigned char* bytes);  // 20 bytes
  std::array<char, EvalRecordSize> Encode() const;

  bool IsValid() const { return Invalid == 0; }
  // Grade and marks as unsigned decimal texts into their slots; the other
  // slots, slot 2 included, are left alone (slot 2 takes a name, which the
  // caller looks up from LeadingId).
  void FillSlots(ResultSlots& slots) const;
};

// The two open files of a run, as the evaluation driver uses them.
class EvalDataFiles {
 public:
  static constexpr std::string_view MainFileName = "EVAL_DATA.dat";
  static constexpr std::string_view UserFileName = "EVAL_DATA2.dat";

  enum class OpenResult { Open, MainFailed, UserFailed };

  explicit EvalDataFiles(std::filesystem::path folder, EvalDataOutputFactory openOutput = OpenAside);
  EvalDataFiles(const EvalDataFiles&) = delete;
  EvalDataFiles& operator=(const EvalDataFiles&) = delete;

  // Reads both files when they are not open yet. Each must exist and be
  // readable and writable; on failure neither is open.
  OpenResult Open();
  bool IsOpen() const { return open_; }
  // Forgets both files; the next Open reads them again.
  void Close();

  // The valid record of horseId: from "EVAL_DATA2.dat" for IDs from 900000,
  // else from "EVAL_DATA.dat". Opens the files when needed.
  std::optional<EvalDataRecord> Lookup(int horseId);
  // Writes the record of a user horse at its index, growing the file with
  // zero records. False, with nothing written, for other IDs, closed files
  // or a failed write.
  bool Store(const EvalDataRecord& record);
  // Zeroes the record of a user horse when the file holds one. True when
  // the file now holds no record of the horse.
  bool Clear(int horseId);

  // Records in the file as opened or last written.
  std::size_t MainRecordCount() const { return main_.size() / EvalRecordSize; }
  std::size_t UserRecordCount() const { return user_.size() / EvalRecordSize; }

  std::filesystem::path MainPath() const { return folder_ / MainFileName; }
  std::filesystem::path UserPath() const { return folder_ / UserFileName; }

 private:
  bool WriteUserFile(const std::string& bytes);

  std::filesystem::path folder_;
  EvalDataOutputFactory openOutput_;
  bool open_ = false;
  std::string main_;  // the file's bytes, whole records only
  std::string user_;  // index layout, whatever the file's form
};

// The bisection "EVAL_DATA.dat" is searched with: n = records, pos = n / 2,
// step = (pos + 1) / 2; at most n probes, each moving pos by the step
// before the step is halved (rounding up), pos held within the file. On an
// ascending file it finds every present ID.
std::optional<EvalDataRecord> BisectRecords(std::string_view records, int horseId);

// A whole file in the index layout of "EVAL_DATA2.dat", built from records
// in either form; records of IDs outside 900000 to 999999 cannot be placed
// and are dropped.
std::string UserFileInIndexLayout(std::string_view records);

}  // namespace engine
