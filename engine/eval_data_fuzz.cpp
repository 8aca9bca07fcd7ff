// Fuzz target for the readers of the stored evaluations: one input holds an
// "EVAL_DATA.dat" and an "EVAL_DATA2.dat" (packed, in index layout, or
// neither), laid out as
//   u32 LE length of the "EVAL_DATA.dat" part, its bytes, the rest is
//   "EVAL_DATA2.dat".
// Both are opened from a folder as the program opens them. A finding is a
// crash, a sanitizer report, or a broken promise: a look-up that answers
// with another horse's record, an ascending file whose bisection misses a
// horse it holds, a user file laid out where a record does not sit at its
// horse's index or a valid record is lost, or a stored user horse that is
// not found again, or is still found once cleared.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/eval_data.h"

namespace {

using engine::EvalDataRecord;
using engine::EvalRecordSize;

void Require(bool promise) {
  if (!promise) std::abort();
}

// Keeps what a store or clear writes in memory: the disk is not what is tested.
class MemoryOutput : public engine::EvalDataOutput {
 public:
  bool Write(std::string_view bytes) override {
    written_.append(bytes);
    return true;
  }
  bool Sync() override { return true; }
  bool Commit() override { return true; }
  std::optional<platform::ChangedFile> Stage() override { return std::nullopt; }
  bool Land() override { return false; }
  void Leave() override {}

 private:
  std::string written_;
};

std::uint32_t ReadLength(const std::uint8_t* data) {
  return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

EvalDataRecord RecordAt(std::string_view records, std::size_t index) {
  return EvalDataRecord::Decode(reinterpret_cast<const unsigned char*>(records.data()) + index * EvalRecordSize);
}

void CheckMainFile(std::string_view main) {
  const std::size_t count = main.size() / EvalRecordSize;
  bool ascending = true;
  for (std::size_t i = 1; i < count; ++i) {
    ascending = ascending && RecordAt(main, i - 1).HorseId < RecordAt(main, i).HorseId;
  }
  for (std::size_t i = 0; i < count && i < 512; ++i) {
    const EvalDataRecord stored = RecordAt(main, i);
    for (std::int64_t near = stored.HorseId - std::int64_t{1}; near <= stored.HorseId + std::int64_t{1}; ++near) {
      if (near < INT32_MIN || near > INT32_MAX) continue;
      const int id = static_cast<int>(near);
      const auto found = engine::BisectRecords(main, id);
      if (found) Require(found->HorseId == id && found->IsValid());
    }
    if (ascending && stored.IsValid()) Require(engine::BisectRecords(main, stored.HorseId).has_value());
  }
}

void CheckUserLayout(std::string_view user) {
  const std::string laidOut = engine::UserFileInIndexLayout(user);
  Require(laidOut.size() % EvalRecordSize == 0);
  const std::size_t count = laidOut.size() / EvalRecordSize;
  Require(count <= static_cast<std::size_t>(engine::PlannedMatingIdFirst - engine::UserHorseIdFirst));
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t id = RecordAt(laidOut, i).HorseId;
    Require(id == 0 || id == engine::UserHorseIdFirst + static_cast<std::int32_t>(i));
  }
  for (std::size_t i = 0; i < user.size() / EvalRecordSize; ++i) {
    const EvalDataRecord stored = RecordAt(user, i);
    if (!engine::IsUserHorseId(stored.HorseId) || !stored.IsValid()) continue;
    const std::size_t index = static_cast<std::size_t>(stored.HorseId - engine::UserHorseIdFirst);
    Require(index < count);
    const EvalDataRecord placed = RecordAt(laidOut, index);
    Require(placed.HorseId == stored.HorseId && placed.IsValid());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    // Memory-backed when possible: every run writes two files.
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                      : std::filesystem::temp_directory_path();
    std::filesystem::path path = base / ("eval-data-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  if (size < 4) return 0;
  const std::size_t mainLength = std::min<std::size_t>(ReadLength(data), size - 4);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string_view main = bytes.substr(0, mainLength);
  const std::string_view user = bytes.substr(mainLength);
  const std::string_view wholeMain = main.substr(0, main.size() - main.size() % EvalRecordSize);
  CheckMainFile(wholeMain);
  CheckUserLayout(user.substr(0, user.size() - user.size() % EvalRecordSize));

  WriteFile(folder / engine::EvalDataFiles::MainFileName, main);
  WriteFile(folder / engine::EvalDataFiles::UserFileName, user);
  engine::EvalDataFiles files(folder, [](const std::filesystem::path&) { return std::make_unique<MemoryOutput>(); });
  Require(files.Open() == engine::EvalDataFiles::OpenResult::Open);
  Require(files.MainRecordCount() == wholeMain.size() / EvalRecordSize);
  for (std::size_t i = 0; i < files.MainRecordCount() && i < 64; ++i) {
    const int id = RecordAt(wholeMain, i).HorseId;
    if (const auto found = files.Lookup(id)) Require(found->HorseId == id);
  }
  // A user horse named by the input's first bytes: stored, found, cleared.
  EvalDataRecord record;
  record.HorseId = engine::UserHorseIdFirst + static_cast<int>(ReadLength(data) % 2000);
  record.Grade = 3;
  const int neighbour = record.HorseId + 1;
  const auto before = files.Lookup(neighbour);
  Require(files.Store(record));
  const auto found = files.Lookup(record.HorseId);
  Require(found && found->HorseId == record.HorseId && found->Grade == 3);
  Require(files.Clear(record.HorseId));
  Require(!files.Lookup(record.HorseId));
  const auto after = files.Lookup(neighbour);
  Require(before.has_value() == after.has_value());
  if (before) Require(before->Encode() == after->Encode());
  return 0;
}
