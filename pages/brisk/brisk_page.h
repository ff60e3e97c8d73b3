// The Brisk page: setup's one-screen face. Board, processor and memory at a glance, the processor temperature, the
// voltage and board temperature, the memory modules and disks, the memory-profile drop-down that acts at once, the
// CPU fan's curve with every fan's speed, the "Brisk System Tuning" selector, a boot priority to drag, and a bottom
// bar with the defaults, the save and the switch to the Advanced page. It is built once on the first entry into
// setup; every switch to it rebuilds its boot list and reads its selectors again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gui/nodes/style_table.h"
#include "pages/brisk/brisk_selectors.h"
#include "pages/fans/fan_control.h"
#include "uefi/base.h"
#include "widgets/layout/page_layout.h"

class SetupTree;
struct MemoryProfileProtocol;

class BriskPageNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;

  // ---- The board's readings and the setup's own strings.
  virtual std::optional<String> InfoItemGet(uint32_t item) = 0;
  virtual std::optional<uint64_t> ProcessorTemperature() = 0;
  virtual String DimmLine(uint8_t slot) = 0;
  virtual String DiskLine(size_t line) = 0;
  // The board hides the SATA lines.
  virtual bool SataLinesHidden() = 0;
  virtual void StringSet(StringId id, StringView text) = 0;
  virtual std::optional<String> StringGet(StringId id) = 0;
  // Null on a board without memory profiles.
  virtual MemoryProfileProtocol* MemoryProfiles() = 0;
  virtual FanControl& Fans() = 0;

  // ---- The tuning profile, and whether the board or its processor lacks Power Saving.
  virtual std::optional<TuningChoice> TuningProfileGet() = 0;
  virtual void TuningProfileSet(uint8_t profile) = 0;
  virtual void TuningProfileCheck() = 0;
  virtual bool NoPowerSavingProfile() = 0;

  // ---- BootOrder as the cache holds it, the options that a list shows, and the dragged order kept for the save.
  virtual std::vector<uint8_t> CachedBootOrder() = 0;
  virtual bool BootOptionListed(uint16_t option) = 0;
  virtual void PendingBootOrderSet(std::vector<uint8_t> order, std::vector<uint8_t> madeFrom) = 0;
  virtual void PendingBootOrderApply() = 0;

  // ---- What the buttons open, and the Advanced page that F7 goes to.
  virtual void FocusNode(SetupTreeNode& node) = 0;
  virtual void DateTimeDialogOpen() = 0;
  virtual void FanPageOpen() = 0;
  virtual void DefaultsAsk() = 0;
  virtual void SaveAsk() = 0;
  virtual void SearchOpen() = 0;
  virtual void LumioOpen() = 0;
  virtual void LanguageOpen() = 0;
  virtual void AdvancedPageShow() = 0;

 protected:
  ~BriskPageNeeds() = default;
};

class BriskPage {
 public:
  explicit BriskPage(BriskPageNeeds& needs);
  BriskPage(const BriskPage&) = delete;
  BriskPage& operator=(const BriskPage&) = delete;
  ~BriskPage();

  // On the first entry into setup: the information strings, then the page.
  void BriskPageSetInfoStrings();
  void BriskPageBuild();
  SetupTreeNode* Root() const { return page_.Root(); }

  // Switches to the page: its boot list anew, its selectors read again, and the page shown.
  void BriskPageRefresh();
  // Leaves for the Advanced page, taking the dragged boot priority and the chosen tuning profile along.
  void BriskToAdvanced();
  // The pending choices of the page go into the engine's cache, as a save from the page needs them.
  void BriskChoicesApply();
  // After the optimized defaults: the memory profile off and the selectors and boot list shown anew.
  void BriskDefaultsShow();
  // The page's refresh tick: one rotating reading a tick, the temperature each round.
  void BriskPageNextInfoItem();

  // ---- The boot list.
  void BriskBootListBuild();
  void BriskBootListFree();
  // The list's options in their shown order.
  std::vector<uint16_t> BootListOptions() const;
  // The list reported the order that the user dragged its entries into.
  void BriskBootListReordered(std::span<const uint16_t> dragged);

  // ---- The selectors.
  void BriskMemProfileShow(bool reset);
  void BriskMemProfileChanged(uint16_t choice);
  void BriskTuningLoad();
  void BriskTuningShow();
  void BriskTuningNext();
  void BriskTuningPrevious();
  const TuningSelector& Tuning() const { return tuning_; }
  const MemoryProfileChoices& MemoryChoices() const { return memoryChoices_; }
  uint16_t MemoryChoiceShown() const;

  // The handlers' way in: the page that the trampolines reach.
  static BriskPage* Current();
  // Takes the page out of the tree's hands and frees it.
  void PageFree(SetupTree& tree);

 private:
  void FanRowsBuild();
  void FanChartBuild();
  void BriskFanChartShow();
  void MemoryDropDownSetup();
  void Refresh(SetupTreeNode* node);
  SetupTreeNode* Node(uint32_t objectId) const { return page_.Find(objectId); }

  BriskPageNeeds& needs_;
  BuiltPage page_;
  std::vector<StyleEntry> styles_;
  // The records that the page's added nodes name.
  std::vector<std::unique_ptr<OwnItemData>> rowData_;
  std::vector<std::unique_ptr<OwnItemData>> entryData_;
  std::unique_ptr<OwnChoiceData> memoryChoice_;
  MemoryProfileChoices memoryChoices_;
  TuningSelector tuning_;
  // The places of BootOrder that the list shows, and the BootOrder it was made from.
  std::vector<size_t> shownSlots_;
  std::vector<uint16_t> listOrder_;
  uint8_t rotating_ = 0;
  bool shownBefore_ = false;
};
