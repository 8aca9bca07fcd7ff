// The find options dialog `TFindOptionF`: the order of the result grids'
// columns and the clearing of the search and horse histories.
//
// FindOptionsModel holds the dialog's logic (the list of items with their
// indexes, moving an entry, OK, save, reset and clear); the dialog only
// wires its controls to it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/app_settings.h"

class QListWidget;

namespace app {

class FindOptionsModel {
 public:
  explicit FindOptionsModel(platform::gui::AppSettings& settings) : settings_(settings) {}

  struct Entry {
    std::string name;  // ItemLongName, CP932
    int item = 0;      // the entry's object
  };

  // FormShow: the items in the working order, the first selected.
  void FormShow();
  void UpBtnClick();
  void DownBtnClick();
  // OK: the working order; "設定を保存する": the saved order only.
  void OKBtnClick();
  void SaveBtnClick();
  // "初期設定に戻す": the items in their natural order; nothing stored.
  void ResetBtnClick();
  // "検索文字列の履歴をｸﾘｱする": every history at once, then clearBoxes
  // (the display windows' history boxes, which mirror the lists).
  void ClaerHistBtnClick();

  std::vector<Entry> Entries;
  int Selected = -1;
  std::function<void()> clearHistoryBoxes;

 private:
  void ListItems(const std::vector<int>& items);
  platform::gui::AppSettings& settings_;
};

class TFindOptionF : public QDialog {
  Q_OBJECT

 public:
  explicit TFindOptionF(platform::gui::AppSettings& settings, QWidget* parent = nullptr);
  FindOptionsModel& Model() { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowEntries();
  void Run(void (FindOptionsModel::*handler)());

  FindOptionsModel model_;
  QListWidget* ItemNameListBox;
};

}  // namespace app
