// A horse made by hand for the page tests: the real cross analysis of a
// small pedigree (horse 100 by 10 out of 11, whose sire is 12), whose
// fields a test may change, an empty display record, the gathered data and
// the options, each set by the test before it draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testdata/pedigree_folder.h"
#include "views/eval_sheet/eval_sheet_page.h"

namespace views::testing {

class HandMadeSheet : public ::testing::Test {
 protected:
  HandMadeSheet() : folder_({{100, 10, 11}, {10, 0, 0}, {11, 12, 0}, {12, 0, 0}}) { table_ = folder_.Build(100); }

  // The page's inputs; a horse's name is "N" and its ID.
  EvalPage Page() const {
    return {rec_, table_.get(), data_, options_, [](int id) { return "N" + std::to_string(id); }};
  }

  ruletest::PedigreeFolder folder_;
  std::unique_ptr<database::TCrossTbl> table_;
  database::HorseRecord rec_;
  EvalSheetData data_;
  EvalSheetOptions options_;
};

}  // namespace views::testing
