// The settings file: the first run's exact bytes, round trips, short and
// damaged files, a failing write, and the search history rule.
#include "platform/gui/app_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/gui/atomic_file.h"
#include "platform/text.h"

namespace platform::gui {
namespace {

// Settings exactly as before any file is read. Every test starts from here, so a word the reader
// leaves alone can be checked against its start-up value.
AppSettings FirstRun() {
  AppSettings settings;
  settings.SetStartupValues();
  return settings;
}

// Reads bytes on top of start-up values and drops ReadSettings' answer. Tests that need to know
// whether the read was whole use the lambda in OnlyAWholeSoundFileCountsAsRead instead.
AppSettings Read(const std::string& bytes) {
  AppSettings settings = FirstRun();
  std::istringstream in(bytes);
  ReadSettings(settings, in);
  return settings;
}

// One int32 as the file stores it, lowest byte first: 4 gives 04 00 00 00 and -1 gives FF FF FF
// FF. The cast to uint32 keeps the right shift of a negative value well defined.
std::string Word(std::int32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
  return out;
}

// mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array. Each
// test gets a new folder and removes it at its end.
std::filesystem::path TempFolder() {
  char pattern[] = "/tmp/marebook-settings-XXXXXX";
  return ::mkdtemp(pattern);
}

// The whole content of a file, read in binary mode; a file that cannot be opened gives an empty
// string.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 464 bytes of blocks and margins, plus four empty lists. Each empty list is just a zero count, 4
// bytes: 464 + 4 × 4 = 480. The hash pins every byte, and the margins at offset 368 are four words
// of kMarginDefault.
TEST(Settings, AFirstRunWritesExactly480KnownBytes) {
  const std::string bytes = SettingsBytes(FirstRun());
  ASSERT_EQ(bytes.size(), 480u);
  const QByteArray hash = QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                   QCryptographicHash::Sha256);
  EXPECT_EQ(hash.toHex().toStdString(), "94bd51b1b8345d7addd1db60f6720af59b6185165414ea6f940219556aae3634");
  EXPECT_EQ(bytes.substr(368, 16), Word(4) + Word(4) + Word(4) + Word(4));
}

TEST(Settings, SavedCopiesComeBackAsBothCopiesAndOnlyTheSearchHistoryLasts) {
  AppSettings settings = FirstRun();
  // Word 12 holds 77 and still comes back, because only words 0 to 11 are checked as an
  // arrangement of the twelve items.
  settings.ColumnOrder.Saved = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 77};  // 12..31 kept as they are
  settings.ColumnOrder.Working = {11, 10};                                  // the working copy is not written
  settings.CrossOptions.Saved[9] = 5;
  settings.EvalDispOptions.Saved[0] = 4;
  settings.PickUpOptions.Saved[0] = 0;
  settings.PrintMargins = {0, 10, 40, 7};
  // An empty text is included to show that an empty entry survives the round trip too.
  settings.SearchHistory = {{Sjis("ＡＢＣ"), 0}, {"", 0}};
  settings.HorseHistory[PedigreeHistory] = {{Sjis("サンデーサイレンス"), 100001}};

  // Read starts from FirstRun, so a working copy equal to the saved one shows that both copies are
  // filled from the saved words.
  const AppSettings back = Read(SettingsBytes(settings));
  EXPECT_EQ(back.ColumnOrder.Saved, settings.ColumnOrder.Saved);
  EXPECT_EQ(back.ColumnOrder.Working, settings.ColumnOrder.Saved);
  EXPECT_EQ(back.ColumnOrder.Working[12], 77);
  EXPECT_EQ(back.CrossOptions.Working[9], 5);
  EXPECT_EQ(back.EvalDispOptions.Working[0], 4);
  EXPECT_EQ(back.PickUpOptions.Working[0], 0);
  EXPECT_EQ(back.PrintMargins, settings.PrintMargins);
  EXPECT_EQ(back.SearchHistory, settings.SearchHistory);
  EXPECT_TRUE(back.HorseHistory[PedigreeHistory].empty());
  // The horse histories are still written, for the file's layout.
  EXPECT_NE(SettingsBytes(settings).find(Sjis("サンデーサイレンス")), std::string::npos);
}

TEST(Settings, ShortFilesKeepStartupValuesForTheWholeWordsTheyLack) {
  AppSettings written = FirstRun();
  written.ColumnOrder.Saved[0] = 1;
  written.ColumnOrder.Saved[1] = 0;
  written.CrossOptions.Saved.fill(3);
  written.SearchHistory = {{"A", 0}};
  const std::string full = SettingsBytes(written);

  // An empty stream reads nothing, so every value stays as on a first run.
  const AppSettings empty = Read("");
  EXPECT_EQ(SettingsBytes(empty), SettingsBytes(FirstRun()));

  // 130 bytes: the column order and half a word of CrossOptions.
  const AppSettings cut = Read(full.substr(0, 130));
  // 130 = 128 bytes of column order + 2 bytes of CrossOptions word 0. The half word is dropped, so
  // word 0 keeps its start-up value (1) instead of the file's 3.
  EXPECT_EQ(cut.ColumnOrder.Working[0], 1);
  EXPECT_EQ(cut.CrossOptions.Saved[0], 1);  // not built from two file bytes and two start-up bytes
  EXPECT_EQ(cut.CrossOptions.Working[0], 1);

  // 464 bytes hold every block but no list, so the search history stays empty.
  const AppSettings blocksOnly = Read(full.substr(0, 464));
  EXPECT_EQ(blocksOnly.CrossOptions.Saved[19], 3);
  EXPECT_TRUE(blocksOnly.SearchHistory.empty());

  // A second history item claiming 5000 bytes ends the list after the first.
  std::string longItem = full.substr(0, 464) + Word(2) + Word(1) + "A" + Word(0) + Word(5000) + std::string(5000, 'x');
  const AppSettings oneItem = Read(longItem);
  ASSERT_EQ(oneItem.SearchHistory.size(), 1u);
  EXPECT_EQ(oneItem.SearchHistory[0].text, "A");
}

TEST(Settings, DamagedValuesFallBackToStartupValues) {
  struct Case {
    std::array<std::int32_t, 12> order;
    bool kept;
  };
  // The reversed order is a valid arrangement and is kept. Each other case replaces the whole
  // 32-word block with the start-up identity 0 to 31. Word 20 shows this: it keeps 500 or goes
  // back to 20.
  const Case cases[] = {
      {{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, true},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99}, false},  // an item that does not exist
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}, false},  // an item twice
      {{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false},
  };
  for (const Case& c : cases) {
    AppSettings settings = FirstRun();
    std::copy(c.order.begin(), c.order.end(), settings.ColumnOrder.Saved.begin());
    settings.ColumnOrder.Saved[20] = 500;
    const AppSettings back = Read(SettingsBytes(settings));
    for (int k = 0; k < 12; ++k) {
      EXPECT_EQ(back.ColumnOrder.Working[k], c.kept ? c.order[k] : k) << k;
      EXPECT_EQ(back.ColumnOrder.Saved[k], c.kept ? c.order[k] : k) << k;
    }
    EXPECT_EQ(back.ColumnOrder.Working[20], c.kept ? 500 : 20);
  }
  for (std::int32_t bad : {-1, 41, 50}) {
    AppSettings settings = FirstRun();
    // A single bad margin (-1, 41 or 50, all outside 0 to 40) replaces all four margins with 4.
    settings.PrintMargins = {10, bad, 10, 10};
    EXPECT_EQ(Read(SettingsBytes(settings)).PrintMargins, (std::array<std::int32_t, 4>{4, 4, 4, 4})) << bad;
  }
  AppSettings many = FirstRun();
  // 30 entries are written and the reader keeps the first 20 in file order, so entry 19 is "19".
  for (int i = 0; i < 30; ++i) many.SearchHistory.push_back({std::to_string(i), 0});
  const AppSettings cut = Read(SettingsBytes(many));
  ASSERT_EQ(cut.SearchHistory.size(), 20u);
  EXPECT_EQ(cut.SearchHistory[19].text, "19");
}

// Whether a file was read whole decides whether it is kept aside at the
// start: a file the program wrote always is; one cut anywhere, or holding a
// value that had to be replaced, is not.
TEST(Settings, OnlyAWholeSoundFileCountsAsRead) {
  AppSettings written = FirstRun();
  written.SearchHistory = {{"abc", 0}};
  written.HorseHistory[EvaluationHistory] = {{"x", 100}};
  const std::string full = SettingsBytes(written);
  // Fresh start-up values for each call, so no earlier read leaks into a later one.
  auto whole = [](const std::string& bytes) {
    AppSettings settings = FirstRun();
    std::istringstream in(bytes);
    return ReadSettings(settings, in);
  };
  EXPECT_TRUE(whole(full));
  // Bytes after the fourth list are not looked at, so a longer file still counts as whole.
  EXPECT_TRUE(whole(full + "trailing bytes of a later version"));
  EXPECT_TRUE(whole(SettingsBytes(FirstRun())));
  // Cut at 0, inside the column order (100), right after the blocks (464), inside the first list
  // (470), and one byte before the end. All count as not whole.
  for (std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{464}, std::size_t{470}, full.size() - 1}) {
    EXPECT_FALSE(whole(full.substr(0, cut))) << cut;
  }
  std::string badOrder = full;
  // Offset 0 is display column 0; 99 is no item.
  badOrder.replace(0, 4, Word(99));
  std::string badMargin = full;
  // Offset 368 is the left margin; 41 is over kMarginMaximum.
  badMargin.replace(368, 4, Word(41));
  std::string badList = full;
  // Offset 464 is the search history's count; -1 cannot be a count.
  badList.replace(464, 4, Word(-1));
  for (const std::string& bytes : {badOrder, badMargin, badList}) EXPECT_FALSE(whole(bytes));
}

TEST(Settings, ADamagedFileIsMovedAsideAndAMissingOneIsAFirstRun) {
  const auto folder = TempFolder();
  AppSettings settings = FirstRun();
  EXPECT_FALSE(LoadSettingsFile(settings, folder).damaged);

  AppSettings written = FirstRun();
  written.ColumnOrder.Saved[0] = 1;
  written.ColumnOrder.Saved[1] = 0;
  // 300 bytes end inside EvalDispOptions (288 to 367), so the column order is read whole and the
  // file still counts as damaged.
  const std::string cut = SettingsBytes(written).substr(0, 300);
  std::ofstream(folder / "VXDB.dat", std::ios::binary) << cut;
  SettingsLoad load = LoadSettingsFile(settings, folder);
  EXPECT_TRUE(load.damaged);
  EXPECT_EQ(load.keptAside, folder / "VXDB.dat.bad");
  EXPECT_EQ(FileBytes(folder / "VXDB.dat.bad"), cut);
  EXPECT_FALSE(std::filesystem::exists(folder / "VXDB.dat"));
  EXPECT_EQ(settings.ColumnOrder.Working[0], 1) << "what could be read is used";

  // Not a file at all: nothing of it is read, and it goes aside too.
  std::filesystem::create_directory(folder / "VXDB.dat");
  // A folder named VXDB.dat cannot be read as a stream, so every value stays as on a first run,
  // and the folder goes aside under the .bad name.
  settings = FirstRun();
  load = LoadSettingsFile(settings, folder);
  EXPECT_TRUE(load.damaged);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "VXDB.dat.bad"));
  EXPECT_EQ(SettingsBytes(settings), SettingsBytes(FirstRun()));

  std::string error;
  // Once a good file is saved in place, the next start reads it whole and moves nothing.
  ASSERT_TRUE(SaveSettingsFile(written, folder, error)) << error;
  EXPECT_FALSE(LoadSettingsFile(settings, folder).damaged);
  std::filesystem::remove_all(folder);
}

TEST(Settings, AFailedWriteLeavesTheOldFileWhole) {
  const auto folder = TempFolder();
  AppSettings settings = FirstRun();
  std::string error;
  ASSERT_TRUE(SaveSettingsFile(settings, folder, error)) << error;
  const std::string old = FileBytes(folder / "VXDB.dat");
  settings.SearchHistory = {{"new", 0}};
  const std::string fresh = SettingsBytes(settings);
  for (std::size_t limit : {std::size_t{0}, std::size_t{100}, fresh.size() - 1}) {
    // The limit simulates a full disk: WriteLimited writes only limit bytes and then reports
    // ENOSPC, so the side file is never committed.
    EXPECT_FALSE(ReplaceFile(folder / "VXDB.dat", fresh, error, limit));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileBytes(folder / "VXDB.dat"), old) << limit;
  }
  // Only VXDB.dat remains, so each failed attempt removed its side file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // nothing left aside
  // A folder that does not exist cannot take the side file, so the save fails.
  EXPECT_FALSE(SaveSettingsFile(settings, folder / "missing", error));
  ASSERT_TRUE(SaveSettingsFile(settings, folder, error));
  AppSettings loaded = FirstRun();
  LoadSettingsFile(loaded, folder);
  EXPECT_EQ(loaded.SearchHistory, settings.SearchHistory);
  std::filesystem::remove_all(folder);
}

TEST(SearchHistory, NewestFirstUniqueWithoutRegardToCaseAtMostTwenty) {
  StringList history;
  // 21 additions with a limit of 20: t0, the oldest, is dropped.
  for (int i = 0; i < 21; ++i) AddToHistory(history, "t" + std::to_string(i));
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front().text, "t20");
  EXPECT_EQ(history.back().text, "t1");  // t0 dropped
  // An entry already present moves to the top and the history does not grow.
  AddToHistory(history, "t5");
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front().text, "t5");
  AddToHistory(history, Sjis("ａｂｃ"));
  // The full-width capitals match the full-width small letters, so ＡＢＣ replaces ａｂｃ instead of
  // being added beside it.
  AddToHistory(history, Sjis("ＡＢＣ"));
  EXPECT_EQ(history.front().text, Sjis("ＡＢＣ"));
  EXPECT_NE(history[1].text, Sjis("ａｂｃ"));
  StringList one;
  // Every 0x82 byte starts a double-byte character. A cut at 4095 would split a pair, so this text
  // ends at 4094; the single-byte text ends at 4095.
  AddToHistory(one, std::string(5001, '\x82'));  // double-byte characters: cut between two
  AddToHistory(one, std::string(5000, 'x'));
  EXPECT_EQ(one.front().text.size(), 4095u);
  EXPECT_EQ(one[1].text.size(), 4094u);
}

// The display windows' histories are unique by horse ID, not by name: a
// renamed horse moves up under its new name, and two horses of one name
// both stay.
TEST(HorseHistory, NewestFirstUniqueByIdAtMostTwenty) {
  StringList history;
  // 21 horses: horse 1 is dropped, so HistoryIndexOf finds nothing for it.
  for (int id = 1; id <= 21; ++id) AddHorseToHistory(history, "h" + std::to_string(id), id);
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), (StringListItem{"h21", 21}));
  EXPECT_EQ(history.back(), (StringListItem{"h2", 2}));
  EXPECT_EQ(HistoryIndexOf(history, 1), -1);
  // Horse 5 moves to the top under its new name, and the history stays at 20.
  AddHorseToHistory(history, "renamed", 5);
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), (StringListItem{"renamed", 5}));
  EXPECT_EQ(HistoryIndexOf(history, 5), 0);
  EXPECT_EQ(HistoryIndexOf(history, 21), 1);
  // Same name, new ID 99: both entries stay, and the earlier h21 moves down to index 2.
  AddHorseToHistory(history, "h21", 99);
  EXPECT_EQ(history[0], (StringListItem{"h21", 99}));
  EXPECT_EQ(history[2], (StringListItem{"h21", 21}));
}

}  // namespace
}  // namespace platform::gui
