// Tables our writer makes open in another Paradox reader, pxlib, with the
// same fields and values, and pxlib accepts their primary index. Only tables
// without blob fields go to pxlib: it crashes on any table with a .MB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/paradox_table.h"
#include "platform/paradox_test_support.h"
#include "platform/text.h"

#if MAREBOOK_HAVE_PXLIB
extern "C" {  // pxlib's header has no C++ guard of its own
#include <paradox.h>
}
#endif

namespace platform::paradox {
namespace {

using testing::ScratchFolder;

#if MAREBOOK_HAVE_PXLIB

// Owns one pxlib document: PX_new creates it and the constructor tries to open the file, while the
// destructor closes it only if that open succeeded and then deletes it. Copying is deleted so that
// each handle is freed exactly once.
class PxDocument {
 public:
  explicit PxDocument(const std::filesystem::path& path) : doc_(PX_new()) {
    // opened_ stays false if PX_new returned null or PX_open_file returned nonzero, so callers
    // check Opened() before using Get().
    opened_ = doc_ != nullptr && PX_open_file(doc_, path.c_str()) == 0;
  }
  ~PxDocument() {
    if (doc_ == nullptr) return;
    // A document whose open failed is only deleted, never closed.
    if (opened_) PX_close(doc_);
    PX_delete(doc_);
  }
  PxDocument(const PxDocument&) = delete;
  PxDocument& operator=(const PxDocument&) = delete;
  bool Opened() const { return opened_; }
  pxdoc_t* Get() const { return doc_; }

 private:
  pxdoc_t* doc_;
  bool opened_ = false;
};

// The value of one field as pxlib reads it, in our Text() form.
std::string PxText(pxdoc_t* doc, char* data, const pxfield_t& field) {
  // pxlib reports a blank number as a sentinel value rather than as blank.
  if (field.px_ftype != pxfAlpha && std::all_of(data, data + field.px_flen, [](char c) { return c == 0; })) return "";
  // Each branch returns "" when pxlib's getter reports no value (a result not above zero), so a
  // field pxlib cannot read compares like a blank one.
  switch (field.px_ftype) {
    case pxfAlpha: {
      char* value = nullptr;
      if (PX_get_data_alpha(doc, data, field.px_flen, &value) <= 0 || value == nullptr) return "";
      std::string text(value);
      // The alpha text is copied into a std::string before it is released through the document's
      // own free function.
      doc->free(doc, value);
      return text;
    }
    case pxfNumber: {
      double value = 0;
      if (PX_get_data_double(doc, data, field.px_flen, &value) <= 0) return "";
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", value);
      // "%.17g" gives enough digits for strtod to read the same double back, and
      // std::to_string(bool) makes the prefix "1:" or "0:". For example, 2001.0 becomes "1:2001".
      return std::to_string(std::strtod(text, nullptr) == value) + ":" + std::string(text);
    }
    case pxfShort: {
      short value = 0;
      if (PX_get_data_short(doc, data, field.px_flen, &value) <= 0) return "";
      return std::to_string(value);
    }
    case pxfLong: {
      long value = 0;
      if (PX_get_data_long(doc, data, field.px_flen, &value) <= 0) return "";
      return std::to_string(value);
    }
    default:
      return "?";
  }
}

class ParadoxPxlib : public ::testing::Test {
 protected:
  // pxlib is booted once before the suite's first test and shut down after its last.
  static void SetUpTestSuite() { PX_boot(); }
  static void TearDownTestSuite() { PX_shutdown(); }

  // Opens folder/name with pxlib and compares every field of every row with ours.
  void ExpectSameAsPxlib(const std::string& name, const std::string& indexName) {
    auto ours = Table::Open(folder_.Path(), name);
    PxDocument doc(folder_.Path() / name);
    ASSERT_TRUE(doc.Opened());
    // Counts must match before any values are compared, because the loops below index pxlib's
    // field array and records by our counts.
    ASSERT_EQ(PX_get_num_records(doc.Get()), static_cast<int>(ours->RowCount()));
    ASSERT_EQ(PX_get_num_fields(doc.Get()), static_cast<int>(ours->Fields().size()));
    pxfield_t* fields = PX_get_fields(doc.Get());
    for (std::size_t i = 0; i < ours->Fields().size(); ++i) {
      EXPECT_EQ(fields[i].px_fname, ours->Fields()[i].name);
      EXPECT_EQ(static_cast<int>(fields[i].px_ftype), static_cast<int>(ours->Fields()[i].type));
      EXPECT_EQ(fields[i].px_flen, ours->Fields()[i].size);
    }
    // The buffer is sized from pxlib's own header, and each field is found at the sum of the
    // earlier fields' lengths, in header order.
    std::vector<char> record(static_cast<std::size_t>(doc.Get()->px_head->px_recordsize));
    for (std::size_t row = 0; row < ours->RowCount(); ++row) {
      ASSERT_NE(PX_get_record(doc.Get(), static_cast<int>(row), record.data()), nullptr) << row;
      std::size_t offset = 0;
      for (std::size_t i = 0; i < ours->Fields().size(); ++i) {
        const std::string theirs = PxText(doc.Get(), record.data() + offset, fields[i]);
        std::string mine = ours->RowAt(row).Text(static_cast<int>(i));
        // Our Text() form of a number need not match "%.17g", so our double is printed the same
        // way. The prefix is always "1:", since 17 significant digits always read back to the same
        // double.
        if (fields[i].px_ftype == pxfNumber && !mine.empty()) {
          char text[64];
          std::snprintf(text, sizeof text, "%.17g", ours->RowAt(row).Number(static_cast<int>(i)));
          mine = "1:" + std::string(text);
        }
        EXPECT_EQ(theirs, mine) << "row " << row << " field " << i;
        offset += static_cast<std::size_t>(fields[i].px_flen);
      }
    }
    // pxlib reads our primary index and finds it matches the table.
    PxDocument index(folder_.Path() / indexName);
    ASSERT_TRUE(index.Opened());
    // The index must parse on its own before PX_add_primary_index attaches it to the open table.
    ASSERT_EQ(PX_read_primary_index(index.Get()), 0);
    EXPECT_EQ(PX_add_primary_index(doc.Get(), index.Get()), 0);
  }

  // Table::Create writes into this folder and pxlib opens its files from the same place.
  ScratchFolder folder_;
};

TEST_F(ParadoxPxlib, OpensOurHorseTable) {
  std::vector<std::vector<Value>> rows;
  // The first field runs from IdText(21000) down to IdText(7), so rows are handed over in falling
  // order. Every fifth row leaves its last field blank.
  for (int i = 3000; i >= 1; --i) {  // over 100 blocks, so the index is not trivial
    rows.push_back({IdText(i * 7), Sjis("ルーラーシップ") + std::to_string(i), "2001", Sjis("セ"), Value{}, Value{},
                    IdText(i), i % 5 == 0 ? Value{} : Value{IdText(i + 1)}});
  }
  Table::Create(folder_.Path(), "PAR.db", testing::HorseFields(), 1, rows);
  ExpectSameAsPxlib("PAR.db", "PAR.PX");
}

TEST_F(ParadoxPxlib, OpensOurNumberTable) {
  // This covers each of the four types PxText reads, and includes blanks (Value{}), an empty text
  // and a text of 255 bytes.
  const std::vector<Field> fields = {{"QPID", FieldType::Alpha, 6},
                                     {Sjis("能力レベル"), FieldType::Alpha, 255},
                                     {Sjis("生年"), FieldType::Number, 8},
                                     {"S", FieldType::Short, 2},
                                     {"L", FieldType::Long, 4}};
  // Short reaches ±32767 and Long reaches ±2147483647. Values such as -1.387 and 1e20 test that a
  // double survives pxlib's reading.
  Table::Create(folder_.Path(), "NewData.db", fields, 1,
                {{"000001", "A", 2001.0, 1.0, 100000.0},
                 {"000002", Value{}, -1.387, -40.0, -7.0},
                 {"000003", Sjis("ホ"), Value{}, Value{}, Value{}},
                 {"000004", "", 1e20, 32767.0, 2147483647.0},
                 {"000005", "x", -0.5, -32767.0, -2147483647.0}});
  ExpectSameAsPxlib("NewData.db", "NewData.PX");
}

// The user's two horse tables, written as one change: a registration, a
// change and a deletion each touch both.
TEST_F(ParadoxPxlib, OpensTablesWrittenTogether) {
  std::vector<std::vector<Value>> rows;
  // This builds 300 rows with ids 900100 through 900399, and the same rows go into both tables.
  for (int id = 900100; id < 900400; ++id) rows.push_back({IdText(id), Sjis("登録馬") + std::to_string(id)});
  Table::Create(folder_.Path(), "PAR2.db", testing::HorseFields(), 1, rows);
  Table::Create(folder_.Path(), "NewData.db", testing::HorseFields(), 1, rows);
  auto parents = Table::Open(folder_.Path(), "PAR2.db");
  auto data = Table::Open(folder_.Path(), "NewData.db");
  // Each table gets its own name in the registered row, so the two tables end up with different
  // contents.
  const std::pair<Table*, std::string> both[] = {{parents.get(), "PAR2"}, {data.get(), "NewData"}};
  TableChange registration;
  // Both tables join the same change, and the single Commit writes them together.
  for (const auto& [table, name] : both) registration.Append(*table, {{"ID", std::string("900050")}, {"NAME", name}});
  registration.Commit();
  TableChange edit;
  for (const auto& [table, name] : both) edit.Update(*table, *table->Find("900200"), {{"NAME", Sjis("改名")}});
  edit.Commit();
  TableChange deletion;
  for (const auto& [table, name] : both) deletion.Delete(*table, *table->Find("900300"));
  deletion.Commit();
  // The count stays at 300: one row was appended and one was deleted.
  EXPECT_EQ(parents->RowCount(), 300u);
  EXPECT_EQ(data->Find("900200")->Text("NAME"), Sjis("改名"));
  ExpectSameAsPxlib("PAR2.db", "PAR2.PX");
  ExpectSameAsPxlib("NewData.db", "NewData.PX");
}

#else

// Without pxlib the suite still reports a skipped test instead of running no tests.
TEST(ParadoxPxlib, Skipped) { GTEST_SKIP() << "pxlib is not installed"; }

#endif

}  // namespace
}  // namespace platform::paradox
