// The notices a window shows in a box while it gathers or draws a page (too
// few generic marks, no chef-de-race list, no rule file, the birth-year
// warning). page_render writes them to standard error and draws the page
// all the same.
#pragma once

#include <iostream>
#include <string>

#include "engine/eval_driver.h"
#include "platform/message_text.h"
#include "platform/text.h"
#include "views/colours/chef_de_race_list.h"
#include "views/frame/mark_list.h"

namespace page_render {

class PageNotices final : public views::MarkMessages, public views::ChefDeRaceNotifier, public engine::EvalNotifier {
 public:
  void ShowMessage(const std::string& text) override {
    std::cerr << "page_render: " << platform::MessageToUtf8(text) << '\n';
  }
};

}  // namespace page_render
