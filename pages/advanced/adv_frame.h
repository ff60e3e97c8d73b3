// The Advanced page's frame: the header with the version line, the clock and the feature buttons, the row of tabs
// (one for each top-level form of the main form set and each outside form set), the holder of the form pages with
// the help box, the hardware monitor column whose readings refresh one a tick, and the bottom bar. It is built once
// a boot, on the first entry into setup, and lives as long as the driver's setup; later entries only show it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/setup_data.h"
#include "gui/nodes/style_table.h"
#include "pages/advanced/form_pages.h"
#include "uefi/base.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// The frame's own style ids that other units find its nodes by, beside the form pages' ones.
namespace adv_style {
inline constexpr NodeStyleId kLightingButton{0x7816};
inline constexpr NodeStyleId kTab{0x7819};
inline constexpr NodeStyleId kRightColumn{0x7822};
inline constexpr NodeStyleId kMonitorHolder{0x7823};
}  // namespace adv_style

// A place on the screen, in the screen's pixels.
struct ScreenBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// What a tab keeps: the form that it opens and the engine page of that form, and the page of its tab that was shown
// last. The tab's item names `key`.
struct AdvTab {
  OwnPageKey key;
  uint16_t currentPage = 0;
  uint16_t pageIndex = 0;
  uint16_t formId = 0;
  uint16_t parentPage = 0;
};

// What the frame needs of the setup around it: the tree, the engine's pages, the board's readings, the screen's
// pointer and tooltip, and the pages and popups that its tabs and buttons open, which other units make.
class AdvFrameNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual const SetupData& FormData() = 0;

  // The reading of a board information item as text; nothing when the board has none.
  virtual std::optional<String> InfoItemGet(uint32_t item) = 0;
  // Sets a string of the setup's own package in every language.
  virtual void StringSet(StringId id, StringView text) = 0;
  // A drag or a press of the pointer is in progress.
  virtual bool PointerBusy() = 0;
  // The board asks for the frame without its removable decoration.
  virtual bool PlainFrame() = 0;

  // The pointer's place, the root view's size, and the tooltip box over everything.
  virtual ScreenBox PointerAt() = 0;
  virtual ScreenBox RootBox() = 0;
  virtual void TooltipShow(ScreenBox box, StringId text) = 0;
  virtual void TooltipHide() = 0;
  // Where a node's view lies on the screen; nothing when it has no view.
  virtual std::optional<ScreenBox> NodeBox(SetupTreeNode& node) = 0;
  // Gives a node's view the focus.
  virtual void FocusNode(SetupTreeNode& node) = 0;
  // Brings a popup's views to the front or sends them behind the page.
  virtual void PopupRaise(SetupTreeNode& popup, bool front) = 0;

  // ---- The form pages: the rows of the pages [first, end), the tabs' handlers, the page history.
  virtual void FavListBuild(uint32_t firstPage, uint32_t endPage) = 0;
  virtual void PageHistoryReset() = 0;
  virtual void AdvShowTabPage(GuiItem& tab) = 0;
  virtual void PinTabShow(GuiItem& tab) = 0;
  // While set, the form pages come in without sliding.
  virtual void SlideSuppress(bool suppress) = 0;

  // ---- What the buttons open.
  virtual void DateTimeDialogOpen() = 0;
  virtual void PinTopBarButton(GuiItem& item, const uint16_t* event) = 0;
  virtual void FanPageOpen(GuiItem& item, const uint16_t* event) = 0;
  virtual void HelpHotKey() = 0;
  virtual void SearchHotKey() = 0;
  virtual void LangPopupOpen(ScreenBox under) = 0;
  virtual void LumioPopupOpen(ScreenBox under) = 0;
  virtual void LastModifiedPopupOpen() = 0;
  // Remembers the item to come back to from the Brisk page, and shows that page.
  virtual void AdvancedReturnItemSet(GuiItem* item) = 0;
  virtual void BriskPageRefresh() = 0;

 protected:
  ~AdvFrameNeeds() = default;
};

// The pointer's events that the buttons hear; a click comes without one.
enum class ButtonPointer : uint16_t { Entered = 0, Left = 1 };

class AdvFrame {
 public:
  explicit AdvFrame(AdvFrameNeeds& needs);
  AdvFrame(const AdvFrame&) = delete;
  AdvFrame& operator=(const AdvFrame&) = delete;
  ~AdvFrame();

  // Builds the frame, its tabs, the FAQ popup and the monitor, then the form pages of the main form set's forms.
  void AdvPageBuild();
  SetupTreeNode* Root() const { return page_.Root(); }
  SetupTreeNode* FaqPopupRoot() const { return faq_.Root(); }
  const BuiltPage& Built() const { return page_; }
  const std::vector<AdvTab>& Tabs() const { return tabs_; }

  // The frame's refresh tick: one reading of the monitor, and every eleventh tick a repaint of its column.
  void AdvHeaderNextInfoItem();
  // Focuses the tab of `form`, with the form pages coming in without sliding.
  void AdvTopBarActivate(FormId form);

  // The pointer-aware buttons.
  void AdvHotKeysButton(GuiItem& item, const uint16_t* event);
  void AdvSearchButton(GuiItem& item, const uint16_t* event);
  void AdvLanguageButton(GuiItem& item, const uint16_t* event);
  void AdvLightingButton(GuiItem& item, const uint16_t* event);
  void AdvFaqButton(GuiItem& item, const uint16_t* event);
  void AdvLastModifiedButton();
  void AdvToBriskButton();
  void PinboardButton(GuiItem& item, const uint16_t* event);
  void VentraButton(GuiItem& item, const uint16_t* event);
  void OpenDateTime();
  // The tabs' handlers: the Pinboard's tab and every other.
  void TabShow(GuiItem& tab);
  void TabPinboard(GuiItem& tab);

  uint32_t MonitorTick() const { return tick_; }
  // Takes the frame and its popup out of the tree's hands and frees them.
  void PagesFree(SetupTree& tree);

 private:
  Status AdvHeaderBuild();
  void AdvTabsBuild();
  void AdvFaqPopupBuild();
  void AdvMonitorBuild();
  void FormPagesBuild();
  // The tooltip at the pointer; `moveIn` moves one that would leave the screen back in, else it is not shown.
  void PointerTooltip(const uint16_t* event, StringId text, bool moveIn);
  SetupTreeNode* Node(uint32_t objectId) const { return page_.Find(objectId); }

  AdvFrameNeeds& needs_;
  BuiltPage page_;
  BuiltPage faq_;
  std::vector<StyleEntry> styles_;
  std::vector<StyleEntry> faqStyles_;
  // Each tab's record; reserved before the first tab's item names one, and never grown after.
  std::vector<AdvTab> tabs_;
  // The monitor rows' records, which their items name.
  std::vector<std::unique_ptr<OwnItemData>> rowData_;
  uint32_t tick_ = 0;
};
