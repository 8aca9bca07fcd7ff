// The start's messages that name the program folder or a table in it show
// the path exactly as the file system has it, in the box and on standard
// error, even where CP932 lacks its characters or maps them elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/folder_notices.h"
#include "database/db_form.h"
#include "platform/gui/qt_text.h"
#include "platform/ordinary_user_test_support.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Keeps every message the database form shows, so the test can check that exactly one was shown
// and that it matches the exception's text.
class RecordingDb final : public database::DbNotifier {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class PathInMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per process id keeps parallel runs apart; removing it first clears what an earlier
    // run left.
    scratch_ = fs::path(::testing::TempDir()) / ("path_in_messages_" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    // The folder's name holds characters that CP932 lacks or maps elsewhere, so a path passed
    // through CP932 would no longer match.
    folder_ = scratch_ / "ro-🐎한글-〜¥";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The read-only test takes write permission away, and without it given back the folder's
    // contents could not be removed.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(scratch_);
  }
  // The box's text, as Qt shows it.
  static QString Shown(const std::string& message) { return platform::gui::MessageText(message); }
  static QString Exactly(const fs::path& path) { return QString::fromStdString(path.string()); }

  fs::path scratch_;
  fs::path folder_;
};

TEST_F(PathInMessages, TheMissingTableIsNamedExactlyInTheBoxAndOnStandardError) {
  RecordingDb notifier;
  try {
    database::TDbF db(folder_, notifier);
    // Reached only if opening the tables did not throw.
    FAIL() << "a folder without tables opened";
  } catch (const database::DatabaseOpenError& error) {
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0], error.ShownMessage());
    const fs::path table = folder_ / "PAR.db";
    // The table's path must stand on a line of its own in the box, and between blanks in the
    // standard-error line.
    EXPECT_TRUE(Shown(error.ShownMessage()).contains(QStringLiteral("\n") + Exactly(table) + QStringLiteral("\n")))
        << Shown(error.ShownMessage()).toStdString();
    const std::string line = TablesUnusableText(error.ShownMessage(), error.what());
    EXPECT_NE(line.find(" " + table.string() + " "), std::string::npos) << line;
  }
}

TEST_F(PathInMessages, TheFolderInUseBoxNamesTheFolderExactly) {
  EXPECT_TRUE(Shown(FolderInUseNotice(folder_)).endsWith(QStringLiteral("\n") + Exactly(folder_)))
      << Shown(FolderInUseNotice(folder_)).toStdString();
}

TEST_F(PathInMessages, TheReadOnlyFolderNoticeNamesTheFolderExactly) {
  // Read and search permission for everyone, with no write.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::vector<std::string> notices;
  {
    // The notices are gathered inside this scope, so the folder's permissions apply to that user;
    // the test is skipped when Binds() reports false.
    platform::testing::AsOrdinaryUser user;
    if (!user.Binds()) GTEST_SKIP() << "permissions do not bind this test";
    notices = FolderNotices({}, folder_);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(Shown(notices[0]).endsWith(QStringLiteral("\n") + Exactly(folder_))) << Shown(notices[0]).toStdString();
}

}  // namespace
}  // namespace app
