/*
 * Joins the setup's pages to the engine, the widget tree, the dialogs and one another. The pages
 * are constructed with a reference to this object and ask it for what they need; most methods pass
 * the call on to whichever part owns the matter, turning missing strings or variables into an
 * empty or absent result. The constructor registers the object with the tree's values, and the
 * destructor withdraws it before it frees the pages. `ScreenKeep` and `ScreenRestore` work as a
 * pair around a boot and share the saved picture and its size.
 */
#include "pages/setup_pages.h"

#include "engine/setup_engine.h"
#include "forms/text/all_languages_string.h"
#include "gui/app/application.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/root_control.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/own_fields.h"
#include "gui/setup/engine_text.h"
#include "gui/setup/graphical_setup.h"
#include "gui/time/update_queue.h"
#include "gui/view/render_manager.h"
#include "gui/view/screen.h"
#include "pages/advanced/platform_checks.h"
#include "pages/brisk/brisk_layout.h"
#include "pages/exit/change_list.h"
#include "protocols/board_stores.h"
#include "protocols/post_platform.h"
#include "protocols/setup_variables.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/graphics_output.h"
#include "uefi/handles.h"
#include "uefi/system_table.h"
#include "widgets/dialogs/input_dialog.h"

namespace {

// A call whose unit is not part of this build: it is logged, and nothing else happens.
void NotBuilt(std::string_view what) { DebugPrint("Setup: %a is not part of this build", what); }

// The built-in shell: a firmware-volume file of this name, else a file of this path on a file system.
constexpr Guid kBuiltInShellFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
constexpr StringView kRemovableShell = u"shell.efi";

}  // namespace

// Members are constructed in the order in which the class declares them, not in the order written
// here. `actions_` calls `boardInfo_.Tuning()` during its own construction, so `boardInfo_` has to
// be declared before it. `input` may be null, in which case `AskName` gives no name.
SetupPages::SetupPages(SetupEngine& engine, GuiSetup& setup, GuiWidgetNeeds& dialogs, InputDialog* input)
    : engine_(engine),
      setup_(setup),
      dialogs_(dialogs),
      frame_(*this),
      formPages_(*this),
      changeLog_(*this),
      boardInfo_(*this),
      fanPage_(*this),
      brisk_(*this),
      popups_(*this),
      bootMenu_(*this),
      input_(input),
      usb_(engine.image()),
      profilePage_(*this),
      front_(*this),
      actions_(engine, setup, dialogs, *this, changeLog_, boardInfo_.Tuning(), fanPage_, *this, popups_, bootMenu_,
               front_, brisk_),
      dateTime_(*this),
      pinboard_(*this),
      search_(*this) {
  setup_.TreeLinks().Values().SetValueNeeds(this);
}

// The setup outlives its pages: they leave its tree before they go.
SetupPages::~SetupPages() {
  // Withdrawn first, so that the tree's values no longer refer to this object while its pages are
  // taken down.
  setup_.TreeLinks().Values().SetValueNeeds(nullptr);
  search_.PageFree(setup_.Tree());
  pinboard_.PageFree(setup_.Tree());
  fanPage_.PageFree(setup_.Tree());
  brisk_.PageFree(setup_.Tree());
  front_.PagesFree(setup_.Tree());
  dateTime_.PageFree(setup_.Tree());
  popups_.PagesFree(setup_.Tree());
  bootMenu_.PageFree(setup_.Tree());
  profilePage_.PageFree(setup_.Tree());
  frame_.PagesFree(setup_.Tree());
}

// ---- GuiPageNeeds: the pages of later units.

void SetupPages::FrontPageBuild() { front_.FrontPageBuild(); }
void SetupPages::BootOrderPageBuild() { front_.BootOrderPageBuild(); }
void SetupPages::BbsMenuPageBuild() { front_.BbsMenuPageBuild(); }
void SetupPages::BriskPageSetInfoStrings() { brisk_.BriskPageSetInfoStrings(); }
void SetupPages::FavLoadOrDefault() {
  // The list is loaded before the form pages start, because `PinboardRecords` gives nothing until
  // it has been.
  pinboard_.Load();
  formPages_.FavLoadOrDefault();
}
void SetupPages::FavInit() { pinboard_.FavInit(); }
void SetupPages::TreePageFree(SetupTreeNode*) { NotBuilt("freeing a page by its root"); }
void SetupPages::GuiPagesRefresh() { actions_.Actions().GuiPagesRefresh(); }

// Gives the row of the asked form, else that of the first tab, and null when the frame has no tabs
// at all.
SetupTreeNode* SetupPages::AdvStartTab(FormId form) {
  if (SetupTreeNode* row = formPages_.FavRowFind(form)) return row;
  // A board without that form opens on its first tab.
  const std::vector<AdvTab>& tabs = frame_.Tabs();
  return tabs.empty() ? nullptr : formPages_.FavRowFind(tabs.front().formId);
}
void SetupPages::BriskPageRefresh() { brisk_.BriskPageRefresh(); }

// The page's refresh tick reaches its temperature card alone; the root's own tick does nothing.
void SetupPages::BriskPageNextInfoItem(GuiItem& item) {
  if (item.subKind == brisk_layout::kRefreshItem) brisk_.BriskPageNextInfoItem();
}
// The number passed is a page index, not a control's.
SetupTreeNode* SetupPages::FavRowFindByControl(uint32_t page) {
  return formPages_.FavRowFindByControl(static_cast<PageIndex>(page));
}
SetupTreeNode* SetupPages::FavRowShow(uint32_t page) { return formPages_.FavRowShow(static_cast<PageIndex>(page)); }
void SetupPages::FavListBuild(uint32_t first, uint32_t end) {
  formPages_.FavListBuild(static_cast<PageIndex>(first), static_cast<PageIndex>(end));
}

// ---- The tree and the screen.

SetupTree& SetupPages::Tree() { return setup_.Tree(); }

StyleScale SetupPages::Scale() {
  const GuiScreenGeometry& geometry = setup_.Geometry();
  return {geometry.scale.x, geometry.scale.y};
}

const SetupData& SetupPages::FormData() { return engine_.setupData(); }

void SetupPages::StringSet(StringId id, StringView text) {
  // In every language of the setup's own package list, so that a change of language shows the reading too.
  if (Failed(HiiSetStringFormat(engine_.engineHiiHandle(), id, u"%s", text))) EngineTextSet(engine_, id, text);
}

// Without a pointer object the answer is no, so callers need not ask first whether there is one.
bool SetupPages::PointerBusy() {
  GuiPointerObject* pointer = setup_.Pointer();
  if (!pointer) return false;
  OwnPointerProtocol& protocol = pointer->Protocol();
  return protocol.InUse(&protocol);
}

bool SetupPages::PlainFrame() { return setup_.BoardItemSwitch() != 0; }

// The application's pointer position is current while its events are told; the cursor follows after them.
ScreenBox SetupPages::PointerAt() {
  const GuiApplication& app = GuiAppGet();
  return {app.PointerX(), app.PointerY(), 0, 0};
}

// Gives an empty box, with width and height 0, as long as there is no root view.
ScreenBox SetupPages::RootBox() {
  const CView* root = RenderManager::Get().RootView();
  if (!root) return {};
  return {0, 0, root->GetWidth(), root->GetHeight()};
}

// The box's corner is used as it comes, while its size is in design units and is scaled here: at a
// scale of 1.5 a box of 200 by 30 becomes 300 by 45 and its left and top stay unchanged. Place,
// size and text are set before the view is made visible, so that it does not appear with the old
// ones. A missing string shows as an empty tooltip.
void SetupPages::TooltipShow(ScreenBox box, StringId text) {
  CTextBox* tooltip = RootControlGet().Tooltip();
  if (!tooltip || !tooltip->GetView()) return;
  const GuiScreenGeometry& geometry = setup_.Geometry();
  CView& view = *tooltip->GetView();
  view.SetPosition(box.left, box.top);
  view.SetWidth(static_cast<int32_t>(box.width * geometry.scale.x));
  view.SetHeight(static_cast<int32_t>(box.height * geometry.scale.y));
  tooltip->SetText(engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), text).ValueOr(String{}));
  view.SetVisible(true);
  view.BringToFront();
  view.Invalidate();
}

// Undoes both halves of `TooltipShow`: the view is hidden and also leaves the front of the drawing
// order.
void SetupPages::TooltipHide() {
  CTextBox* tooltip = RootControlGet().Tooltip();
  if (!tooltip || !tooltip->GetView()) return;
  CView& view = *tooltip->GetView();
  view.SetVisible(false);
  view.SendToBack();
  view.Invalidate();
}

// The box is in absolute coordinates, whatever the node's parents are; a node that has no view yet
// gives none.
std::optional<ScreenBox> SetupPages::NodeBox(SetupTreeNode& node) {
  const CView* view = node.View();
  if (!view) return std::nullopt;
  return ScreenBox{view->GetAbsoluteX(), view->GetAbsoluteY(), view->GetWidth(), view->GetHeight()};
}

void SetupPages::FocusNode(SetupTreeNode& node) {
  if (CView* view = node.View()) GuiAppGet().SetFocus(*view);
}

// A popup raised for the first time has no view yet, so its widgets are built and their attributes
// applied before its place in the drawing order is set. With `front` false the popup goes behind
// the others but is not hidden.
void SetupPages::PopupRaise(SetupTreeNode& popup, bool front) {
  SetupTree& tree = setup_.Tree();
  if (!popup.View()) {
    tree.BuildWidgets(popup);
    tree.ApplyAll(popup, SetupTree::ApplyMode::Attributes);
  }
  CView* view = popup.View();
  if (!view) return;
  if (front) {
    view->BringToFront();
  } else {
    view->SendToBack();
  }
  view->Invalidate();
}

// ---- The frame's neighbours of later units.

void SetupPages::PageHistoryReset() { formPages_.Reset(); }
void SetupPages::AdvShowTabPage(GuiItem& tab) { formPages_.AdvShowTabPage(tab); }
void SetupPages::PinTabShow(GuiItem& tab) { formPages_.PinTabShow(tab); }
void SetupPages::SlideSuppress(bool suppress) { slideSuppressed_ = suppress; }
// Opens the page only on a call that carries no event record; `FanPageOpen` keeps the same rule.
void SetupPages::PinTopBarButton(GuiItem&, const uint16_t* event) {
  if (!event) pinboard_.PinPageOpen();
}
void SetupPages::FanPageOpen(GuiItem&, const uint16_t* event) {
  if (!event) fanPage_.FanPageOpen();
}
// The tree's current root is taken as the page to return to. It is marked as changed before it is
// shown, and it keeps its focus item.
void SetupPages::FanPageLeave() {
  SetupTree& tree = setup_.Tree();
  if (SetupTreeNode* work = tree.CurrentRoot()) {
    tree.MarkChanged(*work);
    tree.ShowPage(work, tree.CurrentFocusItem());
  }
}
void SetupPages::HelpHotKey() { actions_.HotKeys().HelpHotKey(); }
void SetupPages::SearchHotKey() { search_.SearchOpen(); }
void SetupPages::LangPopupOpen(ScreenBox under) { popups_.LangPopupOpen(under); }
void SetupPages::LumioPopupOpen(ScreenBox under) { popups_.LumioPopupOpen(under); }

// ---- The form pages' engine, application and frame.

SetupData& SetupPages::EngineData() { return engine_.setupData(); }

ControlState SetupPages::EvalCondition(const Control& control) {
  return engine_.conditions().ControlEvalCondition(control);
}

uint16_t SetupPages::CompareValue(const Control& control) { return engine_.conditions().CondGetCompareValue(control); }

void SetupPages::AddTemplateRows(SetupTreeNode& content, const Control& control) {
  SetupTreeNode* at = &content;
  setup_.TreeLinks().Templates().AddControlNodes(at, control, TemplateMode::Append);
}

void SetupPages::SyncPageControls(SetupTreeNode& pageRow, const Page& page) {
  setup_.TreeLinks().Values().SyncPageControls(pageRow, page);
}

// None means that the string could not be read, which lets a caller tell it from an empty one.
// `SetupString` and `OwnString` give an empty string in both cases.
std::optional<String> SetupPages::HiiString(HiiHandle hii, StringId id) {
  Result<String> text = engine_.strings().HiiGetStringPlatformLang(hii, id);
  if (!text) return std::nullopt;
  return std::move(*text);
}

uint32_t SetupPages::BootFlowStartPage() { return engine_.post().session().bootFlowStartPage; }

// Reads one byte of the platform's Setup variable. An offset equal to the size is already outside:
// with 16 bytes, offsets 0 to 15 are read and 16 gives none, as does a variable that is not found.
std::optional<uint8_t> SetupPages::SetupVariableByte(size_t offset) {
  void* buffer = nullptr;
  size_t size = 0;
  if (Failed(engine_.services().SvcFindVariable(kPlatformSetupVariable.name, &kPlatformSetupVariable.vendor, &buffer,
                                                &size)) ||
      !buffer || offset >= size) {
    return std::nullopt;
  }
  return static_cast<const uint8_t*>(buffer)[offset];
}

// A stored list that is no list of records counts as none, so that the defaults take its place.
bool SetupPages::PinListStored() {
  // Loading comes first, since the table is what answers whether a list was stored.
  pinboard_.Load();
  return pinboard_.Table().Stored();
}

// The tree keeps the engine's current page, which the widget events and the actions read.
void SetupPages::SetCurrentPage(PageIndex page) { setup_.Tree().SetCurrentPageIndex(page); }

void SetupPages::SetFocus(CView& view) { GuiAppGet().SetFocus(view); }

void SetupPages::SetPointerView(CView& view) { CPointerDispatcher::Get().SetHover(&view); }

void SetupPages::RunUpdateQueue() { UpdateQueueRun(UpdateQueueGet()); }

void SetupPages::FireAnimationFrameEvent() { GuiAppGet().RequestAnimationFrame(); }

// Searched anew at every call, as are the help text and the tab row, so no node pointer is held
// here that a rebuilt frame would leave dangling.
SetupTreeNode* SetupPages::PageList() { return TreeFindByStyle(frame_.Root(), adv_style::kPageList); }
SetupTreeNode* SetupPages::HelpText() { return TreeFindByStyle(frame_.Root(), adv_style::kHelpText); }
SetupTreeNode* SetupPages::TabRow() { return TreeFindByStyle(frame_.Root(), adv_style::kTabRow); }

std::optional<uint8_t> SetupPages::CurrentValueIndicator(const Control& control) {
  return boardInfo_.CurrentValueIndicator(control.question);
}

// Adds a row for each pinned setting, in the order of the records. A record whose page or control
// cannot be found is passed over and stays in the table.
void SetupPages::FavTabRowsBuild(SetupTreeNode& content) {
  const SetupData& setup = engine_.setupData();
  for (const PinRecord& record : pinboard_.Table().Records()) {
    const Page* page = GuiFindPageRecordByGuid(setup, record.form, kMainFormSet);
    const Control* control = page ? PinControlOf(setup, *page, record) : nullptr;
    // The null test has to stand first, because `CompareValue` takes the control by reference.
    // Controls with the template compare value get no row on this tab.
    if (!control || CompareValue(*control) == kTemplateCompareValue) continue;
    formPages_.ControlRowAppend(content, *page, *control, true);
    DebugPrint("Setup: the Pinboard tab shows the setting at %u of form %u", static_cast<uint32_t>(record.key),
               static_cast<uint32_t>(record.form));
  }
}

// The result is a view of `pinBytes_`, not a copy: it holds until the next call, which replaces
// those bytes, or until this object goes. None means that the list was not loaded, which is
// different from a loaded list without records.
std::optional<Bytes> SetupPages::PinboardRecords() {
  if (!pinboard_.Table().Loaded()) return std::nullopt;
  pinBytes_ = PinListBytes(pinboard_.Table().Records());
  return Bytes(pinBytes_);
}

// ---- The Pinboard's and Search's neighbours.

const SetupData& SetupPages::PinData() { return engine_.setupData(); }

std::vector<FormId> SetupPages::PinTabForms() {
  std::vector<FormId> forms;
  for (const AdvTab& tab : frame_.Tabs()) forms.push_back(tab.formId);
  return forms;
}

// Leaves the Pinboard mode, shows the frame, brings up the page's row and then looks below it for
// the control's value item. The control is matched by address, so it has to be the very object in
// the setup data that the rows were made from; a copy would not be found. Without a match the page
// is still shown, and the focus is not moved.
void SetupPages::PinGoTo(const Page& page, const Control& control) {
  SetupTree& tree = setup_.Tree();
  SetupTreeNode* root = frame_.Root();
  if (!root) return;
  formPages_.SetPinboardMode(false);
  tree.ShowPage(root, nullptr);
  SetupTreeNode* row = formPages_.FavRowShow(page.index);
  if (!row) return;
  CView* target = nullptr;
  TreeForEach(*row, [&](SetupTreeNode& node) {
    // The walk does not stop at a match, so later nodes are turned away here and the first one
    // found is kept.
    if (target || !node.item || node.item->subKind != ItemSubKind::Value) return;
    if (node.item->EngineControl() == &control) target = node.View();
  });
  if (target) GuiAppGet().SetFocus(*target);
  DebugPrint("Setup: the Pinboard went to form %u", static_cast<uint32_t>(page.form));
}

std::optional<String> SetupPages::EnglishPrompt(const Control& control) {
  Result<String> text = engine_.strings().HiiGetStringPlatformLang(control.hii, control.prompt, "en-US");
  if (!text) text = engine_.strings().HiiGetStringPlatformLang(control.hii, control.prompt);
  if (!text) return std::nullopt;
  return std::move(*text);
}

PageOwnValues::TextField& SetupPages::QueryField() {
  // This has to be the same value as the query field's sub-kind in the Search page's table, for
  // the sub-kind is what selects the text field.
  constexpr ItemSubKind kQueryField{0x1004B};
  return setup_.TreeLinks().OwnValues().texts[OwnTextField(kQueryField).value_or(0)];
}

// A title id of 0 gives a box with an empty title, as the Search page uses for a query that is too
// short. The text is copied into a string because a view need not end in a zero, which the
// dialog's plain character pointer relies on.
void SetupPages::Notice(StringId title, StringView text) {
  const String titleText = title ? SetupString(title) : String();
  const String message(text);
  constexpr uint8_t kOkBox = 0;
  dialogs_.DlgMessageBoxText(titleText.c_str(), message.c_str(), kOkBox, nullptr);
}

String SetupPages::SetupString(StringId id) {
  return engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), id).ValueOr(String{});
}

PageIndex SetupPages::CurrentFormPage() { return setup_.Tree().CurrentPageIndex(); }
void SetupPages::SetCurrentFormPage(PageIndex page) { setup_.Tree().SetCurrentPageIndex(page); }

// Tells whether the key was used here; on false the caller deals with it. Search is also asked
// whether it is open, because its page keeps its root after closing. `shown` is not null at this
// point, so a page that has no root cannot match by accident.
bool SetupPages::PinSearchEscape() {
  const SetupTreeNode* shown = setup_.Tree().LastShown();
  if (!shown) return false;
  if (shown == search_.Root() && search_.Open()) {
    search_.SearchClose();
    return true;
  }
  if (shown == pinboard_.Root()) {
    pinboard_.PinLeave();
    return true;
  }
  return false;
}

// ---- The change log's popups and their save.

std::span<const std::vector<uint8_t>> SetupPages::SetupPrevValues() { return setup_.SetupPrevValues(); }

// Returns to the Brisk page if that is the tree's current root, else to the frame, with the
// current focus item kept.
void SetupPages::PopupBackToMainPage() {
  SetupTree& tree = setup_.Tree();
  SetupTreeNode* root = FromBriskPage() ? brisk_.Root() : frame_.Root();
  if (root) tree.ShowPage(root, tree.CurrentFocusItem());
}

// The first test matters when there is no Brisk page: without it two null roots would compare
// equal and the answer would be yes.
bool SetupPages::FromBriskPage() { return brisk_.Root() && setup_.Tree().CurrentRoot() == brisk_.Root(); }
void SetupPages::BriskChoicesApply() { brisk_.BriskChoicesApply(); }
void SetupPages::FrontPageOrderSave() { front_.FrontPageOrderSave(); }

// Without the engine's form units there is nothing to save with, and the caller gets
// `EFI_NOT_READY` instead of a success.
Status SetupPages::SaveChangesGraphical() {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return EFI_NOT_READY;
  return forms->save.SaveChangesGraphical();
}

void SetupPages::SaveFailedNotice(Status failure) {
  DebugPrint("Setup: the save failed: %r", failure);
  Notice(Str::SaveAndResetTitle, Str::SaveFailed);
}

// Unlike the form that takes a finished text, this one shows no box at all if either string is
// missing.
void SetupPages::Notice(StringId title, StringId text) {
  const Result<String> titleText = engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), title);
  const Result<String> message = engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), text);
  if (!titleText || !message) return;
  constexpr uint8_t kOkBox = 0;
  dialogs_.DlgMessageBoxText(titleText->c_str(), message->c_str(), kOkBox, nullptr);
}

Time& SetupPages::DateTimeValue() { return setup_.TreeLinks().OwnValues().dateTime; }

Status SetupPages::ClockRead(Time& now) {
  if (!gRuntime) return EFI_NOT_READY;
  // The second argument would receive the clock's capabilities; it is optional, and null leaves it
  // out.
  return gRuntime->GetTime(&now, nullptr);
}

Status SetupPages::ClockWrite(const Time& time) {
  if (!gRuntime) return EFI_NOT_READY;
  return gRuntime->SetTime(&time);
}

void SetupPages::ClockWriteFailedNotice(Status failure) {
  DebugPrint("Setup: the clock refused the time: %r", failure);
  Notice(Str::DateTimeTitle, Str::DateTimeSetFailed);
}

// The reset is only marked as required here, before the application is told to quit; this method
// does not itself reset anything.
void SetupPages::QuitAndReset() {
  if (SetupEngine::FormUnits* forms = engine_.forms()) forms->save.setupResetRequired = true;
  GuiAppGet().Quit();
}

// ---- BoardInfoNeeds.

void SetupPages::SetResetPending() { engine_.stateMarks().SetResetPending(); }

// ---- BriskPageNeeds.

std::optional<uint64_t> SetupPages::ProcessorTemperature() {
  return HwChannelTry(static_cast<uint32_t>(HwChannel::ProcessorTemperature));
}

String SetupPages::DimmLine(uint8_t slot) {
  String line;
  boardInfo_.DimmLineGet(slot, line);
  return line;
}

// A byte that cannot be read compares as unequal to 1, so without the variable the lines stay
// visible.
bool SetupPages::SataLinesHidden() { return SetupVariableByte(board_setup::kHideSataLines) == uint8_t{1}; }

std::optional<String> SetupPages::StringGet(StringId id) { return HiiString(engine_.engineHiiHandle(), id); }

// Boards of these types and processors of the family that the platform checks know have no Power Saving profile.
bool SetupPages::NoPowerSavingProfile() {
  constexpr uint8_t kNoPowerSavingBoards[] = {3, 4, 5};
  return std::ranges::find(kNoPowerSavingBoards, boardInfo_.BoardTypeRead()) != std::end(kNoPowerSavingBoards) ||
         ProcessorFamilyTest();
}

// ---- The language and lighting popups.

std::vector<String> SetupPages::LanguageNames() {
  std::vector<String> names;
  for (const LanguageRecord& language : engine_.languages().Languages()) names.push_back(language.name);
  return names;
}

std::optional<uint16_t> SetupPages::LanguagePosition() {
  uint16_t position = 0;
  if (Failed(engine_.variableCache().VarCacheGetValue(engine_variable::kLanguage, 0, MutableBytesOf(position))))
    return std::nullopt;
  return position;
}

// The cache turns the position into the language's code and stores it at once; the string lookups follow it.
void SetupPages::LanguageChoose(uint16_t position) {
  VariableCache& cache = engine_.variableCache();
  const Status stored = cache.VarCacheSetValue(engine_variable::kLanguage, 0, BytesOf(position));
  // A failure is only logged: the raw value is written and the language taken over all the same,
  // so the choice still applies to the running setup.
  if (Failed(stored)) DebugPrint("Setup: the language could not be stored: %r", stored);
  (void)cache.VarCacheSetValueRaw(engine_variable::kLanguage, 0, BytesOf(position));
  if (engine_.setupData().variables.size() > 1) setup_.TreeLinks().AdoptCachedLanguage();
}

// Hands out the buffer that the lookup found, without copying it here, so a write through the
// result goes straight into that buffer. The result is empty if the variable is not found or has
// no buffer.
MutableBytes SetupPages::CachedVariable(const Variable& variable) {
  void* buffer = nullptr;
  size_t size = 0;
  if (Failed(engine_.services().SvcFindVariable(variable.name, &variable.vendor, &buffer, &size)) || !buffer) return {};
  return {static_cast<uint8_t*>(buffer), size};
}

// The lighting belongs to the platform's Setup variable: without it in the cache the popup does nothing.
MutableBytes SetupPages::LightingStore() {
  // This lookup serves only as a test, and a variable shorter than the full platform layout fails
  // it too. The bytes handed out are those of the LED variable.
  if (CachedVariable(kPlatformSetupVariable).size() < kPlatformSetupSize) return {};
  return CachedVariable(kSetupLedDataVariable);
}

String SetupPages::OwnString(StringId id) {
  return engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), id).ValueOr(String{});
}

// The Advanced page comes back with the item that it is to be shown with, another page with its work item; every
// page is drawn again, in the language that may have changed.
void SetupPages::PopupBackToWorkPage() {
  SetupTree& tree = setup_.Tree();
  SetupTreeNode* work = tree.CurrentRoot();
  if (!work) return;
  GuiItem* focus = work == frame_.Root() ? formPages_.AdvPageFocusItem() : tree.CurrentFocusItem();
  tree.ShowPage(work, focus);
  tree.RefreshAllPages();
  tree.MarkChanged(*work);
  tree.ApplyUpdates(*work);
}

// Gives a box only while the frame is the page last shown, since the button's place means nothing
// under another page.
std::optional<ScreenBox> SetupPages::LightingButton() {
  SetupTree& tree = setup_.Tree();
  if (!frame_.Root() || tree.LastShown() != frame_.Root()) return std::nullopt;
  SetupTreeNode* button = TreeFindByStyle(frame_.Root(), adv_style::kLightingButton);
  return button ? NodeBox(*button) : std::nullopt;
}

// ---- The graphical boot menu.

size_t SetupPages::BootEntryCount() { return engine_.bootOptions().BootEntryCount(); }

bool SetupPages::BootEntryIsDisabled(size_t entry) {
  constexpr bool kAsEdited = true;
  return engine_.orderRows().BootEntryDisabled(entry, kAsEdited);
}

String SetupPages::BootEntryName(size_t entry) {
  const String* name = engine_.orderRows().BootOptionName(entry);
  return name ? *name : String{};
}

Status SetupPages::BootLaunchEntry(size_t entry) { return engine_.bootLauncher().BootLaunchEntry(entry); }

bool SetupPages::BootMenuKeyAllowed() {
  const Result<PoolBuffer> switches = kBoardItemControl.Read();
  // The size test guards the index: a record too short to hold this switch counts as switched off,
  // and so does a failed read.
  return switches && switches->size() > kBoardItemBootMenu && (*switches)[kBoardItemBootMenu] != 0;
}

// Before a boot the pointer stops its transfers and the screen is kept; a boot that returns gets both back.
void SetupPages::ScreenKeep() {
  // Emptied first, so that each early return below leaves no old picture for `ScreenRestore` to
  // draw.
  bootScreen_ = {};
  if (GuiPointerObject* pointer = setup_.Pointer()) {
    OwnPointerProtocol& protocol = pointer->Protocol();
    protocol.Suspend(&protocol);
    protocol.Release(&protocol);
  }
  auto* gop = LocateProtocol<GraphicsOutputProtocol>();
  const GraphicsModeInformation* info = gop && gop->mode ? gop->mode->info : nullptr;
  if (!info) return;
  // Widened to `size_t` before the multiplication, so that the product is not formed in 32 bits. A
  // screen of 1920 by 1080 has 2,073,600 pixels, which at 4 bytes each take 8,294,400 bytes.
  const size_t pixels = size_t{info->horizontalResolution} * info->verticalResolution;
  Result<PoolBuffer> saved = PoolBuffer::Allocate(pixels * sizeof(BltPixel));
  if (!saved) return;
  // The last argument, a row length of 0, means that the buffer's rows are exactly one screen
  // width wide and follow each other without gaps. `ScreenRestore` draws by the same rule.
  if (Failed(gop->Blt(gop, reinterpret_cast<BltPixel*>(saved->data()), BltOperation::VideoToBltBuffer, 0, 0, 0, 0,
                      info->horizontalResolution, info->verticalResolution, 0)))
    return;
  // Picture and size are stored together, and only after the copy succeeded, so the size always
  // belongs to a picture that is not empty.
  bootScreen_ = *std::move(saved);
  bootScreenWidth_ = info->horizontalResolution;
  bootScreenHeight_ = info->verticalResolution;
}

void SetupPages::ScreenRestore() {
  // The pointer is started again before the picture is looked at, so it comes back even when no
  // screen was saved.
  if (GuiPointerObject* pointer = setup_.Pointer()) {
    constexpr uint32_t kPositionAndButtons = 3;
    OwnPointerProtocol& protocol = pointer->Protocol();
    protocol.SetReportMask(&protocol, kPositionAndButtons);
    protocol.Resume(&protocol);
  }
  auto* gop = LocateProtocol<GraphicsOutputProtocol>();
  if (!gop || bootScreen_.empty()) return;
  uint64_t width = bootScreenWidth_;
  uint64_t height = bootScreenHeight_;
  engine_.logo().gop().GopSetClosestMode(width, height);
  // The mode is read again because the one that was set may be only the closest to the one asked
  // for. The picture is drawn only if both sizes match; with another width its rows would not line
  // up with the screen's.
  const GraphicsModeInformation* info = gop->mode ? gop->mode->info : nullptr;
  if (info && info->horizontalResolution == bootScreenWidth_ && info->verticalResolution == bootScreenHeight_) {
    gop->Blt(gop, reinterpret_cast<BltPixel*>(bootScreen_.data()), BltOperation::BufferToVideo, 0, 0, 0, 0,
             bootScreenWidth_, bootScreenHeight_, 0);
  }
  // The picture is given up whether or not it could be drawn, since it stands for one boot only.
  bootScreen_ = {};
}

void SetupPages::ShowWorkPage(bool withItem) {
  SetupTree& tree = setup_.Tree();
  tree.ShowPage(tree.CurrentRoot(), withItem ? tree.CurrentFocusItem() : nullptr);
}

// ---- The user-profile page.

void SetupPages::SetOwnString(StringId id, StringView text) { EngineTextSet(engine_, id, text); }

void SetupPages::MessageOk(StringView title, StringView message) {
  constexpr uint8_t kOkBox = 0;
  dialogs_.DlgMessageBoxText(String(title).c_str(), String(message).c_str(), kOkBox, nullptr);
}

bool SetupPages::AskYesNo(StringView title, StringView message) {
  constexpr uint8_t kYesNoBox = 2;
  constexpr uint8_t kYes = 0;
  // Starts as an answer other than yes, so a dialog that returns without writing a choice counts
  // as no. A dialog that fails counts as no as well.
  uint8_t chosen = 1;
  if (Failed(dialogs_.DlgMessageBoxText(String(title).c_str(), String(message).c_str(), kYesNoBox, &chosen)))
    return false;
  return chosen == kYes;
}

// None covers a missing input dialog as well as one that returned a failure; the caller cannot
// tell them apart.
std::optional<String> SetupPages::AskName(StringId title, StringId prompt, size_t limit) {
  if (!input_) return std::nullopt;
  // One place more than the limit, all zeros, leaves room for the terminator: a limit of 20 makes
  // a buffer of 21. The name is read back up to the first zero.
  std::vector<char16_t> buffer(limit + 1, u'\0');
  if (Failed(input_->DlgInputBox(engine_.engineHiiHandle(), title, prompt, buffer))) return std::nullopt;
  return String(buffer.data());
}

std::vector<String> SetupPages::SettingsLines() { return SettingsListBuild(engine_); }

KeyCodeData SetupPages::LastKey() { return GuiAppGet().KeyRecord(); }

Time SetupPages::Now() {
  Time now{};
  // The time is cleared again in case a failed read had already written part of it, so the caller
  // gets either a full reading or all zeros.
  if (Failed(ClockRead(now))) now = {};
  return now;
}

void SetupPages::RunModalLoop() { GuiAppGet().RunModalLoop(); }
void SetupPages::QuitModal() { GuiAppGet().QuitModal(); }
// ---- FrontPagesNeeds.

PageOwnValues& SetupPages::OwnValues() { return setup_.TreeLinks().OwnValues(); }
BootOptions& SetupPages::BootOptionRecords() { return engine_.bootOptions(); }

// Copies the cached bytes out of the pool buffer, so that they stay valid on their own. A variable
// missing from the cache gives an empty list, the same as an empty order.
std::vector<uint8_t> SetupPages::CachedBootOrder() {
  Result<PoolBuffer> cached = engine_.variableCache().VarCacheGetCopy(engine_variable::kBootOrder);
  if (!cached) return {};
  return std::vector<uint8_t>(cached->begin(), cached->end());
}

// A list shows the options that exist, are not hidden and are switched on.
bool SetupPages::BootOptionListed(uint16_t option) {
  const BootOption* found = engine_.bootOptions().BootOptionFind(option);
  return found && !found->hidden() && found->active();
}

void SetupPages::PendingBootOrderSet(std::vector<uint8_t> order, std::vector<uint8_t> madeFrom) {
  actions_.Actions().PendingOrder().Set(std::move(order), std::move(madeFrom));
}

void SetupPages::PendingBootOrderApply() { actions_.BriskBootOrderTake(); }

// The focus is chosen in three steps: the item noted in `returnItem_`, else the form pages' own
// focus item, else the item of the root itself. The root is made current and marked for an update
// of its content before it is shown, and the focus item is recorded after that.
void SetupPages::AdvancedPageShow() {
  SetupTreeNode* root = frame_.Root();
  if (!root) return;
  SetupTree& tree = setup_.Tree();
  GuiItem* focus = returnItem_ ? returnItem_ : formPages_.AdvPageFocusItem();
  if (!focus) focus = root->item.get();
  tree.SetCurrentRoot(root);
  tree.MarkChanged(*root);
  root->RaiseTo(NodeUpdateLevel::Content);
  tree.ShowPage(root, focus);
  tree.SetCurrentFocusItem(focus);
  DebugPrint("Setup: the Advanced page is shown from the Brisk page");
}

const String* SetupPages::BootOptionName(size_t entry) { return engine_.orderRows().BootOptionName(entry); }

StringId SetupPages::NewString(StringView text) {
  return HiiNewStringAllLanguages(engine_.hii(), engine_.engineHiiHandle(), text);
}

void SetupPages::EnterSetup() {
  if (const Status entered = setup_.GuiSetupEnter(); Failed(entered))
    DebugPrint("Setup: setup could not be entered from the front page: %r", entered);
}

void SetupPages::LeaveSetup() { GuiAppGet().Quit(); }

void SetupPages::LaunchShell() {
  // The shell draws on the screen: the picture and the mode of the setup come back when it returns.
  const GuiScreenGeometry shown = setup_.Geometry();
  GuiScreen& screen = GuiScreen::Get();
  screen.Save();
  BootLauncher& launcher = engine_.bootLauncher();
  // The second start is tried only if the first one failed, so a shell that ran and returned
  // normally is not followed by another. The message appears only when both failed.
  if (Failed(launcher.BootFromFilePath(kBuiltInShellFile)) && Failed(launcher.BootFromRemovable(kRemovableShell)))
    DebugPrint("Setup: no shell could be started");
  uint64_t width = shown.width;
  uint64_t height = shown.height;
  // The mode has to be set before the picture is put back, since the picture was saved at that
  // size. The page is then shown again with its focus item.
  engine_.logo().gop().GopSetClosestMode(width, height);
  screen.Restore();
  SetupTree& tree = setup_.Tree();
  tree.ShowPage(tree.CurrentRoot(), tree.CurrentFocusItem());
}
