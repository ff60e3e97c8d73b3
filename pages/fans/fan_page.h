// The fan page: the three fans in a column, the chosen fan's curve in an editable chart, and the five modes in a row
// beneath it. A mode button applies at once (store and chip); in the Manual mode the user drags the curve's inner
// points, and Apply stores and programs them while Undo takes them back. The page is rebuilt at every opening from
// the freshly loaded fan data, so it always shows what is stored. Exit and ESC go back to the work page.
#pragma once

#include <memory>
#include <vector>

#include "gui/nodes/style_table.h"
#include "pages/fans/fan_control.h"
#include "uefi/handles.h"
#include "widgets/layout/page_layout.h"

class CFanCurveChart;
class SetupTree;

class FanPageNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual FanControl& Fans() = 0;
  virtual void FocusNode(SetupTreeNode& node) = 0;
  // Back to the page that the fan page was opened from, with its item.
  virtual void FanPageLeave() = 0;

 protected:
  ~FanPageNeeds() = default;
};

class FanPage {
 public:
  explicit FanPage(FanPageNeeds& needs);
  FanPage(const FanPage&) = delete;
  ~FanPage();

  // Frees an earlier page, loads the fan data, builds the page anew and shows it on the first fan.
  void FanPageOpen();
  SetupTreeNode* Root() const { return page_.Root(); }
  // The chart of the chosen fan; null before the page is shown.
  CFanCurveChart* CurrentChart() const;

  // The page's controls, as their handlers call them.
  void FanPageFanButton(size_t fan);
  void FanPageModeButton(FanMode mode);
  // The chassis fans' PWM/DC switch: the fan runs on the other variant's data at once.
  void FanPageSwitchChanged(bool pwm);
  void FanPageApply();
  void FanPageUndo();
  // Asks the fan-tuning service to calibrate the fans, then shows every fan's freshly loaded record.
  void FanPageOptimizeAll();
  // The end of a drag on the chosen fan's chart: Undo and Apply are there for a curve that differs from the stored.
  void FanPageChartEdited();
  void FanPageExit() { needs_.FanPageLeave(); }

  // Frees the tree, as the setup's end does.
  void PageFree(SetupTree& tree);

 private:
  struct FanNodes {
    SetupTreeNode* button = nullptr;
    SetupTreeNode* chart = nullptr;
  };

  void AddFans();
  void ShowChart(size_t fan);
  void FocusMode(FanMode mode);
  // The switch shows for the fans that have variants, set to the chosen fan's.
  void ShowSwitch();
  // Stores and programs what the chosen fan's chart shows.
  void ApplyCurrent();
  // Undo and Apply, greyed and deaf to the pointer while there is nothing to take back or to store.
  void UndoApplyDisable(bool disable);

  FanPageNeeds& needs_;
  BuiltPage page_;
  std::vector<StyleEntry> styles_;
  // The fan buttons' and charts' own records, which the page's items name.
  std::vector<std::unique_ptr<OwnItemData>> fanData_;
  std::vector<FanNodes> fans_;
  // The signal that the fan-tuning service watches for; installed anew at each Optimize All.
  InstalledProtocol optimizeSignal_;
  size_t current_ = 0;
};
