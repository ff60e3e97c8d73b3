// The setup's pages as the graphical framework sees them: `SetupPages` owns the units of the pages layer (the
// Advanced frame, the change log's popups, and the units that join them), gives each the needs that it declares,
// and answers the framework's `GuiPageNeeds` by handing each call to the unit that owns it. Where the unit of a call
// is not part of this build yet, the member says so in the debug log and does nothing else.
#pragma once

#include <optional>

#include "gui/needs/pages.h"
#include "gui/needs/widgets.h"
#include "gui/nodes/node_values.h"
#include "pages/actions/setup_actions.h"
#include "pages/advanced/adv_frame.h"
#include "pages/advanced/form_pages.h"
#include "pages/bootmenu/graphical_boot_menu.h"
#include "pages/brisk/brisk_page.h"
#include "pages/clock/date_time_dialog.h"
#include "pages/exit/change_log_popups.h"
#include "pages/fans/fan_control.h"
#include "pages/fans/fan_page.h"
#include "pages/front/front_pages.h"
#include "pages/info/board_info.h"
#include "pages/pinboard/pinboard.h"
#include "pages/popups/setting_popups.h"
#include "pages/profiles/profile_page.h"
#include "pages/search/search_page.h"

class GuiSetup;
class InputDialog;
class SetupEngine;

class SetupPages final : public GuiPageNeeds,
                         AdvFrameNeeds,
                         AdvFormPageNeeds,
                         ChangeLogPopupNeeds,
                         BoardInfoNeeds,
                         FanPageNeeds,
                         NodeValueNeeds,
                         DateTimeDialogNeeds,
                         BriskPageNeeds,
                         PinboardNeeds,
                         SearchPageNeeds,
                         PinSearchPages,
                         SettingPopupNeeds,
                         BootMenuPopupNeeds,
                         ProfilePageNeeds,
                         FrontPagesNeeds {
 public:
  // `setup`, `dialogs` and `input` are only kept here: the pages use them once the graphical setup runs. Without the
  // text-input dialog the user-profile page saves nothing.
  SetupPages(SetupEngine& engine, GuiSetup& setup, GuiWidgetNeeds& dialogs, InputDialog* input = nullptr);
  SetupPages(const SetupPages&) = delete;
  SetupPages& operator=(const SetupPages&) = delete;
  ~SetupPages();

  AdvFrame& Frame() { return frame_; }
  AdvFormPages& FormPages() { return formPages_; }
  ChangeLogPopups& ChangeLog() { return changeLog_; }
  BoardInfo& Board() { return boardInfo_; }
  SetupActions& Actions() { return actions_; }
  FanControl& Fans() override { return fanControl_; }
  FanPage& FanPageUnit() { return fanPage_; }
  DateTimeDialog& DateTime() { return dateTime_; }
  BriskPage& Brisk() { return brisk_; }
  Pinboard& PinboardUnit() { return pinboard_; }
  SearchPage& Search() { return search_; }
  SettingPopups& Popups() { return popups_; }
  GraphicalBootMenu& BootMenuPopup() { return bootMenu_; }
  ProfilePage& Profiles() { return profilePage_; }
  UsbFiles& Usb() override { return usb_; }
  FrontPages& Front() { return front_; }

  // ---- GuiPageNeeds.
  void FrontPageBuild() override;
  void BootOrderPageBuild() override;
  void BbsMenuPageBuild() override;
  SetupTreeNode* FrontPageRoot() override { return front_.FrontRoot(); }
  SetupTreeNode* BootOrderPageRoot() override { return front_.BootOrderRoot(); }
  SetupTreeNode* BbsMenuPageRoot() override { return front_.BbsMenuRoot(); }
  void AdvPageBuild() override { frame_.AdvPageBuild(); }
  SetupTreeNode* AdvPageRoot() override { return frame_.Root(); }
  std::span<SetupTreeNode* const> AdvPageNodes() override { return formPages_.PageRows(); }
  bool AdvPageExcluded(const SetupTreeNode& row) override { return formPages_.RowPendingRemoval(row); }
  void BoardInfoInit() override { boardInfo_.BoardInfoInit(); }
  void BriskPageSetInfoStrings() override;
  void FavLoadOrDefault() override;
  void FavInit() override;
  void TreePageFree(SetupTreeNode* root) override;
  void GuiPagesRefresh() override;
  void BriskPageRefresh() override;
  void AdvHeaderNextInfoItem() override { frame_.AdvHeaderNextInfoItem(); }
  SetupTreeNode* BriskPageRoot() override { return brisk_.Root(); }
  void BriskPageNextInfoItem(GuiItem& item) override;
  SetupTreeNode* FavRowFindByControl(uint32_t pageIndex) override;
  SetupTreeNode* FavRowShow(uint32_t pageIndex) override;
  void FavListBuild(uint32_t firstPage, uint32_t endPage) override;
  void ConfirmAction(uint32_t action, bool accepted) override { actions_.Actions().ConfirmAction(action, accepted); }
  SetupTreeNode* AdvStartTab(FormId form) override;
  void FavRowsRefresh() override { formPages_.FavRowsRefresh(); }
  void AdvTopBarActivate(FormId form) override { frame_.AdvTopBarActivate(form); }
  void AdvancedReturnItemSet(GuiItem* item) override { returnItem_ = item; }
  GuiItem* AdvLastItem() override { return formPages_.AdvPageFocusItem(); }
  void HotKeyDispatch(ScanCode scan, char16_t character, uint32_t shiftState) override {
    actions_.HotKeys().GuiHotKeyDispatch(scan, character, shiftState);
  }
  void ActionTableRun(uint16_t code) override { actions_.Actions().ActionTableRun(code); }
  SetupTreeNode* DateTimeDialogRoot() override { return dateTime_.Root(); }

 private:
  // ---- Shared by the needs of the frame, the change log and the date and time dialog.
  SetupTree& Tree() override;
  StyleScale Scale() override;

  // ---- AdvFrameNeeds.
  const SetupData& FormData() override;
  std::optional<String> InfoItemGet(uint32_t item) override { return boardInfo_.InfoItemGet(item); }
  void StringSet(StringId id, StringView text) override;
  bool PointerBusy() override;
  bool PlainFrame() override;
  ScreenBox PointerAt() override;
  ScreenBox RootBox() override;
  void TooltipShow(ScreenBox box, StringId text) override;
  void TooltipHide() override;
  std::optional<ScreenBox> NodeBox(SetupTreeNode& node) override;
  void FocusNode(SetupTreeNode& node) override;
  void PopupRaise(SetupTreeNode& popup, bool front) override;
  void PageHistoryReset() override;
  void AdvShowTabPage(GuiItem& tab) override;
  void PinTabShow(GuiItem& tab) override;
  void SlideSuppress(bool suppress) override;
  void DateTimeDialogOpen() override { dateTime_.DateTimeDialogOpen(); }
  void PinTopBarButton(GuiItem& item, const uint16_t* event) override;
  void FanPageOpen(GuiItem& item, const uint16_t* event) override;
  void HelpHotKey() override;
  void SearchHotKey() override;
  void LangPopupOpen(ScreenBox under) override;
  void LumioPopupOpen(ScreenBox under) override;
  void LastModifiedPopupOpen() override { changeLog_.LastModifiedPopupOpen(); }

  // ---- AdvFormPageNeeds.
  SetupData& EngineData() override;
  ControlState EvalCondition(const Control& control) override;
  uint16_t CompareValue(const Control& control) override;
  void AddTemplateRows(SetupTreeNode& content, const Control& control) override;
  void SyncPageControls(SetupTreeNode& pageRow, const Page& page) override;
  std::optional<String> HiiString(HiiHandle hii, StringId id) override;
  void SetCurrentPage(PageIndex page) override;
  uint32_t BootFlowStartPage() override;
  std::optional<uint8_t> SetupVariableByte(size_t offset) override;
  bool PinListStored() override;
  void SetFocus(CView& view) override;
  void SetPointerView(CView& view) override;
  void RunUpdateQueue() override;
  void FireAnimationFrameEvent() override;
  SetupTreeNode* PageList() override;
  SetupTreeNode* HelpText() override;
  SetupTreeNode* TabRow() override;
  bool SlideInSuppressed() override { return slideSuppressed_; }
  std::optional<uint8_t> CurrentValueIndicator(const Control& control) override;
  bool PinChanged() override { return pinboard_.Table().Changed(); }
  void PinChangedClear() override { pinboard_.Table().ClearChanged(); }
  std::vector<PinRecord>& PinRecords() override { return pinboard_.Table().Records(); }
  bool PinRecoverDefault() override { return pinboard_.RecoveringDefaults(); }
  void FavTabRowsBuild(SetupTreeNode& content) override;

  // ---- ChangeLogPopupNeeds.
  SetupEngine& Engine() override { return engine_; }
  std::span<const std::vector<uint8_t>> SetupPrevValues() override;
  void PopupBackToMainPage() override;
  bool FromBriskPage() override;
  void BriskChoicesApply() override;
  std::optional<Bytes> PinboardRecords() override;
  void FrontPageOrderSave() override;
  Status SaveChangesGraphical() override;
  void SaveFailedNotice(Status failure) override;
  void QuitAndReset() override;

  // ---- BoardInfoNeeds.
  void SetResetPending() override;
  void FanDataLoad() override { fanControl_.FanDataLoad(); }

  // ---- FanPageNeeds.
  void FanPageLeave() override;

  // ---- NodeValueNeeds: the text of a current-value box beside a memory-timing or voltage question.
  std::optional<String> BoardInfoText(uint16_t textId, uint8_t kind) override {
    return boardInfo_.CurrentValueText(textId, kind);
  }
  // ---- DateTimeDialogNeeds.
  Time& DateTimeValue() override;
  Status ClockRead(Time& now) override;
  Status ClockWrite(const Time& time) override;
  void ClockWriteFailedNotice(Status failure) override;

  // ---- BriskPageNeeds.
  std::optional<uint64_t> ProcessorTemperature() override;
  String DimmLine(uint8_t slot) override;
  String DiskLine(size_t line) override { return boardInfo_.DiskLineGet(line); }
  bool SataLinesHidden() override;
  std::optional<String> StringGet(StringId id) override;
  MemoryProfileProtocol* MemoryProfiles() override { return boardInfo_.MemoryProfiles(); }
  std::optional<TuningChoice> TuningProfileGet() override { return boardInfo_.Tuning().TuningProfileGet(); }
  void TuningProfileSet(uint8_t profile) override { boardInfo_.Tuning().TuningProfileSet(profile); }
  void TuningProfileCheck() override { boardInfo_.Tuning().TuningProfileCheck(); }
  bool NoPowerSavingProfile() override;
  bool BootOptionListed(uint16_t option) override;
  void PendingBootOrderSet(std::vector<uint8_t> order, std::vector<uint8_t> madeFrom) override;
  void PendingBootOrderApply() override;
  void FanPageOpen() override { fanPage_.FanPageOpen(); }
  void DefaultsAsk() override { actions_.Actions().ActionLoadOptimizedDefaults(); }
  void SaveAsk() override { actions_.HotKeys().SaveHotKey(); }
  void LumioOpen() override { LumioPopupOpen({}); }
  void LanguageOpen() override { LangPopupOpen({}); }
  void AdvancedPageShow() override;
  // ---- PinboardNeeds.
  const SetupData& PinData() override;
  std::vector<FormId> PinTabForms() override;
  void PinDefaultsBuild() override { formPages_.FavLoadOrDefault(); }
  void PinGoTo(const Page& page, const Control& control) override;
  void PinLeave() override { PopupBackToMainPage(); }
  void PinNotice(StringId title, StringId text) override { Notice(title, text); }

  // ---- SearchPageNeeds.
  std::optional<String> EnglishPrompt(const Control& control) override;
  const SetupData& SearchData() override { return PinData(); }
  void ResultRowAdd(SetupTreeNode& list, const Page& page, const Control& control) override {
    formPages_.ControlRowAppend(list, page, control, false);
  }
  PageOwnValues::TextField& QueryField() override;
  void Notice(StringId title, StringView text) override;
  String SetupString(StringId id) override;
  PageIndex CurrentFormPage() override;
  void SetCurrentFormPage(PageIndex page) override;

  // ---- PinSearchPages: the keys and the buttons that open and close the two pages.
  void PinPageOpen() override { pinboard_.PinPageOpen(); }
  void SearchOpen() override { search_.SearchOpen(); }
  SetupTreeNode* PinboardRoot() override { return pinboard_.Root(); }
  bool PinSearchEscape() override;
  // ---- SettingPopupNeeds.
  std::vector<String> LanguageNames() override;
  std::optional<uint16_t> LanguagePosition() override;
  void LanguageChoose(uint16_t position) override;
  MutableBytes LightingStore() override;
  String OwnString(StringId id) override;
  void PopupBackToWorkPage() override;
  std::optional<ScreenBox> LightingButton() override;

  // ---- BootMenuPopupNeeds.
  size_t BootEntryCount() override;
  bool BootEntryIsDisabled(size_t entry) override;
  String BootEntryName(size_t entry) override;
  Status BootLaunchEntry(size_t entry) override;
  bool BootMenuKeyAllowed() override;
  void ScreenKeep() override;
  void ScreenRestore() override;
  void MessageOk(StringId title, StringId message) override { Notice(title, message); }
  void ShowWorkPage(bool withItem) override;

  // ---- ProfilePageNeeds.
  void SetOwnString(StringId id, StringView text) override;
  void MessageOk(StringView title, StringView message) override;
  bool AskYesNo(StringView title, StringView message) override;
  std::optional<String> AskName(StringId title, StringId prompt, size_t limit) override;
  std::vector<String> SettingsLines() override;
  KeyCodeData LastKey() override;
  Time Now() override;
  void RunModalLoop() override;
  void QuitModal() override;
  // ---- FrontPagesNeeds.
  PageOwnValues& OwnValues() override;
  BootOptions& BootOptionRecords() override;
  std::vector<uint8_t> CachedBootOrder() override;
  PendingBootOrder& PendingOrder() override { return actions_.Actions().PendingOrder(); }
  const String* BootOptionName(size_t entry) override;
  StringId NewString(StringView text) override;
  void EnterSetup() override;
  void LeaveSetup() override;
  void LaunchShell() override;
  void AskBootOrderBack() override { actions_.Actions().ActionBootOrderBack(); }
  void AskBbsMenuBack() override { actions_.Actions().ActionBbsMenuBack(); }

  // A message box with one Ok, of the setup's own strings.
  void Notice(StringId title, StringId text);
  // The cached variable, as the setup services find it; empty when the cache has none.
  MutableBytes CachedVariable(const Variable& variable);

  SetupEngine& engine_;
  GuiSetup& setup_;
  GuiWidgetNeeds& dialogs_;
  AdvFrame frame_;
  AdvFormPages formPages_;
  ChangeLogPopups changeLog_;
  FanControl fanControl_;
  BoardInfo boardInfo_;
  FanPage fanPage_;
  BriskPage brisk_;
  SettingPopups popups_;
  GraphicalBootMenu bootMenu_;
  InputDialog* input_;
  UsbFiles usb_;
  ProfilePage profilePage_;
  FrontPages front_;
  SetupActions actions_;
  // The item that the Advanced page focuses when the user comes back from the Brisk page.
  GuiItem* returnItem_ = nullptr;
  bool slideSuppressed_ = false;
  DateTimeDialog dateTime_;
  Pinboard pinboard_;
  SearchPage search_;
  // The bytes of the Pinboard's records as the last save stored them.
  std::vector<uint8_t> pinBytes_;
  // The screen as it was when the boot menu booted an entry; empty when it could not be kept.
  PoolBuffer bootScreen_;
  uint32_t bootScreenWidth_ = 0;
  uint32_t bootScreenHeight_ = 0;
};
