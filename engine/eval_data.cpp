// Records of the stored evaluations and the two open files; see eval_data.h.
#include "engine/eval_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/change_record.h"
#include "platform/text.h"

namespace engine {
namespace {

std::int32_t ReadInt32(const unsigned char* bytes) {
  std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                        static_cast<std::uint32_t>(bytes[2]) << 16 |
                        static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

void WriteInt32(char* bytes, std::int32_t signedValue) {
  auto value = static_cast<std::uint32_t>(signedValue);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The low 8 bits of a slot text read as a whole decimal integer; anything
// else ("", "2.5", "x") is 0. Base 10 always: "000123" is 123, not octal.
std::uint8_t SlotByte(const std::string& text) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(platform::ParseIntOr(text, 0)) & 0xFFu);
}

const unsigned char* RecordAt(std::string_view records, std::size_t index) {
  return reinterpret_cast<const unsigned char*>(records.data()) + index * EvalRecordSize;
}

// Reads a whole file that must exist and be open to reading and writing;
// the bytes after the last whole record are dropped. A rebuild's change
// of both files that is still pending is read as it will leave them.
std::optional<std::string> ReadDataFile(const std::filesystem::path& path) {
  int descriptor = platform::OpenThroughPendingChange(path, O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string bytes;
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(descriptor);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  bytes.resize(bytes.size() - bytes.size() % EvalRecordSize);
  return bytes;
}

bool IsIndexLayout(std::string_view records) {
  std::size_t count = records.size() / EvalRecordSize;
  for (std::size_t index = 0; index < count; ++index) {
    std::int32_t id = ReadInt32(RecordAt(records, index));
    // Past index 99999 a record would belong to a planned mating, which is
    // never stored.
    if (id != 0 && (id != UserHorseIdFirst + static_cast<std::int32_t>(index) || !IsUserHorseId(id))) return false;
  }
  return true;
}

}  // namespace

EvalDataRecord EvalDataRecord::FromSlots(int horseId, const ResultSlots& slots) {
  EvalDataRecord record;
  record.HorseId = horseId;
  record.Grade = SlotByte(slots[GradeSlot]);
  for (std::size_t i = 0; i < MarkSlots.size(); ++i) record.Marks[i] = SlotByte(slots[MarkSlots[i]]);
  record.LeadingId = platform::ParseIntOr(slots[LeadingHorseSlot], 0);
  return record;
}

EvalDataRecord EvalDataRecord::Decode(const unsigned char* bytes) {
  EvalDataRecord record;
  record.HorseId = ReadInt32(bytes);
  record.Grade = bytes[4];
  for (std::size_t i = 0; i < record.Marks.size(); ++i) record.Marks[i] = bytes[5 + i];
  record.Invalid = bytes[13];
  record.LeadingId = ReadInt32(bytes + 16);
  return record;
}

std::array<char, EvalRecordSize> EvalDataRecord::Encode() const {
  std::array<char, EvalRecordSize> bytes{};
  WriteInt32(bytes.data(), HorseId);
  bytes[4] = static_cast<char>(Grade);
  for (std::size_t i = 0; i < Marks.size(); ++i) bytes[5 + i] = static_cast<char>(Marks[i]);
  bytes[13] = static_cast<char>(Invalid);
  WriteInt32(bytes.data() + 16, LeadingId);
  return bytes;
}

void EvalDataRecord::FillSlots(ResultSlots& slots) const {
  slots[GradeSlot] = std::to_string(Grade);
  for (std::size_t i = 0; i < MarkSlots.size(); ++i) slots[MarkSlots[i]] = std::to_string(Marks[i]);
}

std::optional<EvalDataRecord> BisectRecords(std::string_view records, int horseId) {
  const std::int64_t count = static_cast<std::int64_t>(records.size() / EvalRecordSize);
  if (count == 0) return std::nullopt;
  std::int64_t pos = count / 2;
  std::int64_t step = (pos + 1) / 2;
  std::int64_t readBefore = -1;  // the position read last, when that move was by 1 too
  EvalDataRecord last;
  for (std::int64_t probes = 0; probes < count; ++probes) {
    if (step == 0) step = 1;  // only a file of one record starts at 0
    last = EvalDataRecord::Decode(RecordAt(records, static_cast<std::size_t>(pos)));
    if (last.HorseId == horseId) break;
    std::int64_t next = pos + (last.HorseId > horseId ? -step : step);
    if (next < 0) next = 0;
    if (next > count - 1) next = count - 1;
    // Once the step is 1 it stays 1, and the walk only goes back and forth
    // between two neighbours (or stays at an end): the remaining probes
    // would read nothing new. An absent ID is thus answered after about
    // log n reads instead of n.
    if (step == 1 && (next == pos || next == readBefore)) break;
    readBefore = step == 1 ? pos : -1;
    pos = next;
    step = (step + 1) / 2;
  }
  if (last.HorseId != horseId || !last.IsValid()) return std::nullopt;
  return last;
}

std::string UserFileInIndexLayout(std::string_view records) {
  if (IsIndexLayout(records)) return std::string(records.substr(0, records.size() - records.size() % EvalRecordSize));
  std::size_t count = records.size() / EvalRecordSize;
  std::string laidOut;
  for (std::size_t index = 0; index < count; ++index) {
    const unsigned char* record = RecordAt(records, index);
    std::int32_t id = ReadInt32(record);
    if (!IsUserHorseId(id)) continue;
    std::size_t offset = static_cast<std::size_t>(id - UserHorseIdFirst) * EvalRecordSize;
    if (laidOut.size() < offset + EvalRecordSize) laidOut.resize(offset + EvalRecordSize, '\0');
    // When an older file holds a horse twice, a valid record wins over a
    // hidden one, and otherwise the first one stays.
    auto placed = EvalDataRecord::Decode(reinterpret_cast<const unsigned char*>(laidOut.data() + offset));
    bool keepPlaced = placed.HorseId == id && (placed.IsValid() || record[13] != 0);
    if (!keepPlaced) laidOut.replace(offset, EvalRecordSize, reinterpret_cast<const char*>(record), EvalRecordSize);
  }
  return laidOut;
}

EvalDataFiles::EvalDataFiles(std::filesystem::path folder, EvalDataOutputFactory openOutput)
    : folder_(std::move(folder)), openOutput_(std::move(openOutput)) {}

EvalDataFiles::OpenResult EvalDataFiles::Open() {
  if (open_) return OpenResult::Open;
  auto main = ReadDataFile(MainPath());
  if (!main) return OpenResult::MainFailed;
  auto user = ReadDataFile(UserPath());
  if (!user) return OpenResult::UserFailed;
  main_ = std::move(*main);
  user_ = UserFileInIndexLayout(*user);
  open_ = true;
  return OpenResult::Open;
}

void EvalDataFiles::Close() {
  open_ = false;
  main_.clear();
  main_.shrink_to_fit();
  user_.clear();
  user_.shrink_to_fit();
}

std::optional<EvalDataRecord> EvalDataFiles::Lookup(int horseId) {
  if (Open() != OpenResult::Open) return std::nullopt;
  if (horseId < UserHorseIdFirst) return BisectRecords(main_, horseId);
  // The user file is in index layout here, so the horse's record is at its
  // index or nowhere.
  std::size_t index = static_cast<std::size_t>(horseId - UserHorseIdFirst);
  if (index >= UserRecordCount()) return std::nullopt;
  auto record = EvalDataRecord::Decode(RecordAt(user_, index));
  if (record.HorseId != horseId || !record.IsValid()) return std::nullopt;
  return record;
}

bool EvalDataFiles::Store(const EvalDataRecord& record) {
  if (!IsUserHorseId(record.HorseId) || Open() != OpenResult::Open) return false;
  std::size_t offset = static_cast<std::size_t>(record.HorseId - UserHorseIdFirst) * EvalRecordSize;
  std::string bytes = user_;
  if (bytes.size() < offset + EvalRecordSize) bytes.resize(offset + EvalRecordSize, '\0');
  auto encoded = record.Encode();
  bytes.replace(offset, EvalRecordSize, encoded.data(), EvalRecordSize);
  return WriteUserFile(bytes);
}

bool EvalDataFiles::Clear(int horseId) {
  if (!IsUserHorseId(horseId) || Open() != OpenResult::Open) return false;
  std::size_t index = static_cast<std::size_t>(horseId - UserHorseIdFirst);
  if (index >= UserRecordCount()) return true;
  if (EvalDataRecord::Decode(RecordAt(user_, index)).HorseId != horseId) return true;
  std::string bytes = user_;
  bytes.replace(index * EvalRecordSize, EvalRecordSize, EvalRecordSize, '\0');
  return WriteUserFile(bytes);
}

bool EvalDataFiles::WriteUserFile(const std::string& bytes) {
  auto output = openOutput_(UserPath());
  if (!output || !output->Write(bytes) || !output->Commit()) return false;
  user_ = bytes;
  return true;
}

}  // namespace engine
