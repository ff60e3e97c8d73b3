// The form pages of the Advanced page: every engine page shown as a page row inside the frame's page list, a page
// container with one graphical row per control (prompt, value, submenu arrow, separators and the board's
// current-value boxes). The unit builds those rows on demand, shows a page when its tab, a submenu or the
// parent-page button asks for it, keeps the help box in step with the pointer, remembers the row last hovered so
// that the focus can come back to it, and makes the default Pinboard list from a table of the board's settings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "forms/expressions/control_conditions.h"
#include "forms/setup_data.h"
#include "gui/nodes/style_table.h"
#include "gui/tree/setup_tree_node.h"

class SetupTree;

// A Pinboard record, as `PinList` stores it: the two keys that name a control within its page across boots, and
// the form id of that page.
struct PinRecord {
  uint16_t key = 0;
  uint16_t secondKey = 0;
  uint16_t form = 0;

  bool operator==(const PinRecord&) const = default;
};
inline constexpr size_t kPinRecordSize = 6;
// The most records the default list holds.
inline constexpr size_t kPinDefaultRoom = 100;

// The two keys of a control: the place of its op in its form package, which stays the same as long as the form
// does, split into the low and the high half.
struct ControlKeys {
  uint16_t key = 0;
  uint16_t secondKey = 0;

  bool operator==(const ControlKeys&) const = default;
};
ControlKeys FavControlKeys(const Control& control);

// The forms that these pages treat apart.
namespace adv_form {
inline constexpr FormId kTabRoot = 10001;      // the form of the tabs: it gets no row, it starts a group
inline constexpr FormId kPinboard = 10003;     // the Pinboard tab
inline constexpr FormId kMain = 10004;         // the start tab
inline constexpr FormId kHidden = 10005;       // never shown as a page
inline constexpr FormId kTuning = 10009;       // the memory timings with current-value boxes
inline constexpr FormId kMonitor = 10013;      // the hardware monitor, whose callback one-ofs refresh on their own
inline constexpr FormId kTimings = 10414;      // the sub-timings with current-value boxes
inline constexpr FormId kOptionsList = 10083;  // a list of texts with looks of its own
}  // namespace adv_form

// The style ids of the page rows and the control rows, in the frame's and the default style tables.
namespace adv_style {
inline constexpr NodeStyleId kTabRow{30744};
inline constexpr NodeStyleId kParentButton{30746};
inline constexpr NodeStyleId kParentHeader{0x10011};
inline constexpr NodeStyleId kPageList{30747};
inline constexpr NodeStyleId kPageRow{30748};
inline constexpr NodeStyleId kPageBackground{30749};
inline constexpr NodeStyleId kPageContent{30750};
inline constexpr NodeStyleId kHelpText{30753};
inline constexpr NodeStyleId kIndicatorFirst{30783};  // 30783 + k for the k-th of at most four boxes
inline constexpr NodeStyleId kIndicatorMany{30787};
inline constexpr NodeStyleId kIndicatorVoltage{30788};
inline constexpr NodeStyleId kSeparatorLine{30789};
inline constexpr NodeStyleId kSubmenuArrow{30790};
inline constexpr NodeStyleId kParentImage{30791};
}  // namespace adv_style

// The own sub-kinds of the page rows.
inline constexpr ItemSubKind kAdvTabItem{0x10004};

// What the form pages need of the setup around them: the engine, the application, the Advanced frame that holds
// them, the board's current-value boxes and the Pinboard, whose list the default favourites fill.
class AdvFormPageNeeds {
 public:
  // ---- The setup tree and the engine.
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual SetupData& EngineData() = 0;
  virtual ControlState EvalCondition(const Control& control) = 0;
  // The value that the control's list condition compares with; 0xFFFF marks a template control.
  virtual uint16_t CompareValue(const Control& control) = 0;
  // Appends the standard rows of a template control: one row for each of its instances.
  virtual void AddTemplateRows(SetupTreeNode& content, const Control& control) = 0;
  // Brings a page's template rows up to date with the engine's instances.
  virtual void SyncPageControls(SetupTreeNode& pageRow, const Page& page) = 0;
  // A string of the package list in the platform language; none when it has none.
  virtual std::optional<String> HiiString(HiiHandle hii, StringId id) = 0;
  // The engine's current page.
  virtual void SetCurrentPage(PageIndex page) = 0;
  // The page that the boot flow asked setup to open with; 0 when none.
  virtual uint32_t BootFlowStartPage() = 0;
  // A byte of the platform's Setup variable as the variable cache holds it; none without it or past its end.
  virtual std::optional<uint8_t> SetupVariableByte(size_t offset) = 0;
  // True when `PinList` is stored (a read of zero bytes says the buffer is too small).
  virtual bool PinListStored() = 0;

  // ---- The application.
  virtual void SetFocus(CView& view) = 0;
  // The view becomes the pointer's view, as if the pointer had entered it.
  virtual void SetPointerView(CView& view) = 0;
  virtual void RunUpdateQueue() = 0;
  // The application's animation frame event, when a frame is pending.
  virtual void FireAnimationFrameEvent() = 0;

  // ---- The frame.
  virtual SetupTreeNode* AdvPageRoot() = 0;
  // The node under which the page rows go (style 30747), the help box (30753) and the tab row (30744); null while
  // the frame is not built.
  virtual SetupTreeNode* PageList() = 0;
  virtual SetupTreeNode* HelpText() = 0;
  virtual SetupTreeNode* TabRow() = 0;
  // True while the frame moves the focus to a tab itself: the pages then show without sliding in.
  virtual bool SlideInSuppressed() = 0;

  // ---- The board's current-value boxes of a memory-timing question: how many (255 for a voltage); none when the
  // board has none for it.
  virtual std::optional<uint8_t> CurrentValueIndicator(const Control& control) = 0;

  // ---- The Pinboard.
  virtual bool PinChanged() = 0;
  virtual void PinChangedClear() = 0;
  virtual std::vector<PinRecord>& PinRecords() = 0;
  // True while the Pinboard restores its defaults, which lets the default list be added to a stored one.
  virtual bool PinRecoverDefault() = 0;
  // Fills the Pinboard tab's content node with a row for each Pinboard record.
  virtual void FavTabRowsBuild(SetupTreeNode& content) = 0;

 protected:
  ~AdvFormPageNeeds() = default;
};

// How far the default Pinboard list has come.
enum class PinDefaultsState : uint8_t { NotTried, Built, Stored };

class AdvFormPages final : RowListener {
 public:
  explicit AdvFormPages(AdvFormPageNeeds& needs);
  AdvFormPages(const AdvFormPages&) = delete;
  AdvFormPages& operator=(const AdvFormPages&) = delete;
  ~AdvFormPages();

  // ---- Building.
  // Builds the page rows of the engine pages [first, end) and appends them to the frame's page list.
  void FavListBuild(PageIndex first, PageIndex end);
  // The Pinboard's default list from the board's table, unless `PinList` is stored.
  void FavLoadOrDefault();
  // Clears the current and previous page and the page history: for a frame built anew.
  void Reset();
  // Appends the live row of a control, as these pages make it, with its styles: for the rows that the Pinboard tab
  // and Search show. `hover` keeps the help box in step with the pointer over the row.
  void ControlRowAppend(SetupTreeNode& content, const Page& page, const Control& control, bool hover);

  // ---- Showing.
  // The handler of a tab: the Pinboard's for its form, the plain one for every other.
  static ItemCallback TabHandler(FormId form);
  void AdvShowTabPage(GuiItem& tab);
  SetupTreeNode* FavRowShow(PageIndex page);
  void PinTabShow(GuiItem& tab);
  // The parent-page button of a page's header.
  void AdvParentPageButton();
  // The pointer entered (`leaving` false) or left a control row.
  void AdvRowHover(GuiItem& row, bool leaving);

  // ---- Finding.
  // The page row of the page that is not pending removal; null when none.
  SetupTreeNode* FavRowFindByControl(PageIndex page);
  // The page row of the form; null when none.
  SetupTreeNode* FavRowFind(FormId form);
  // Hides every page row.
  void FavRowsRefresh();
  // The first focusable view of the row's control that was hovered last; null when none.
  CView* AdvRowFocusTarget(SetupTreeNode& pageRow);
  // Records the page in the tab of its top-level form.
  void AdvTabMark(PageIndex page);
  // Shows the tab of the page's top-level form as the marked one, and every other tab as not marked.
  void MarkShownTab(PageIndex page);

  // ---- The slide of the form pages.
  void AdvPagesSlideStop();
  void AdvPagesSlideIn();
  // True when byte 459 of the platform's Setup variable is 0: the pages slide in.
  bool SetupByte459Clear();

  // ---- State that the frame, the actions and the setup tree read.
  // The page rows, in the order they were built, and whether a row waits for its removal.
  std::span<SetupTreeNode* const> PageRows() const { return rows_; }
  bool RowPendingRemoval(const SetupTreeNode& row) const;
  void MarkRowForRemoval(SetupTreeNode& row);
  // The item the Advanced page is shown with; null means the page's own.
  GuiItem* AdvPageFocusItem() const { return focusItem_; }
  void SetAdvPageFocusItem(GuiItem* item) { focusItem_ = item; }
  // Asks the next page shown to focus the control that was hovered last.
  void RequestFocusReturn() { focusRequest_ = true; }
  SetupTreeNode* CurrentPage() const { return current_; }
  SetupTreeNode* PreviousPage() const { return previous_; }
  FormId CurrentForm() const { return currentForm_; }
  // The Pinboard's mode and its page history, which the Pinboard shares.
  bool PinboardMode() const { return pinboardMode_; }
  void SetPinboardMode(bool on) { pinboardMode_ = on; }
  uint32_t HistoryCount() const { return history_; }
  PinDefaultsState DefaultsState() const { return defaults_; }

 private:
  // How the next page shown moves the Pinboard's page history.
  enum class HistoryStep : uint8_t { Forward, Back, Keep };
  // What a page row remembers of the control hovered last.
  struct RowMemory {
    SetupTreeNode* row = nullptr;
    bool hovered = false;
    ControlKeys keys;
  };

  // ---- RowListener: the pointer over a control row.
  void OnRow(GuiItem& row, bool leaving) override;

  bool Skipped(const Page& page);
  SetupTreeNode* RowBuild(const Page& page);
  SetupTreeNode& ContentAdd(SetupTreeNode& row, const Page& page);
  void ContentFill(SetupTreeNode& content, const Page& page);
  void ParentHeaderAdd(SetupTreeNode& content, const Page& page);
  bool IsSeparator(const Control& control);
  void ControlRowAdd(SetupTreeNode& content, const Page& page, const Control& control);
  void IndicatorsAdd(SetupTreeNode& row, SetupTreeNode& prompt, const Page& page, const Control& control,
                     ItemState state);
  // The page whose tab a page lies under: its parents followed up to the current group.
  PageIndex TopPageOf(PageIndex page);
  // The form of the tab that a page lies under: the Pinboard's in Pinboard mode.
  FormId TabFormOf(PageIndex page);
  SetupTreeNode* FindOrBuild(PageIndex page);
  // The steps that every showing of a page row takes; true when it shows another form than before.
  bool ShowSteps(SetupTreeNode& row, SetupTreeNode& updateRoot);
  void FocusRow(SetupTreeNode& row);
  // The Pinboard tab's content made anew from the Pinboard's records; false when the tab's page has no rows.
  bool PinRowsRebuild(SetupTreeNode& row, SetupTreeNode& content, FormId form);
  static const Page* PageOfRow(const SetupTreeNode& row);
  static SetupTreeNode* ContentOf(SetupTreeNode& row);
  RowMemory* MemoryOf(const SetupTreeNode* row);

  AdvFormPageNeeds& needs_;
  std::vector<SetupTreeNode*> rows_;
  std::vector<SetupTreeNode*> pendingRemoval_;
  std::vector<RowMemory> memories_;
  // The records that the parent-page buttons and the current-value boxes name; they live as long as the pages.
  std::vector<std::unique_ptr<OwnPathData>> paths_;
  std::vector<std::unique_ptr<OwnItemData>> indicators_;
  SetupTreeNode* current_ = nullptr;
  SetupTreeNode* previous_ = nullptr;
  FormId currentForm_ = 0;
  PageIndex currentGroup_ = 0;
  GuiItem* focusItem_ = nullptr;
  bool focusRequest_ = false;
  bool pinboardMode_ = false;
  uint32_t history_ = 0;
  HistoryStep step_ = HistoryStep::Forward;
  PinDefaultsState defaults_ = PinDefaultsState::NotTried;
};
