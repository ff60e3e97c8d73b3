#include "pages/setup_pages.h"

#include "engine/setup_engine.h"
#include "gui/app/application.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/root_control.h"
#include "gui/setup/engine_text.h"
#include "gui/setup/graphical_setup.h"
#include "gui/time/update_queue.h"
#include "gui/view/render_manager.h"
#include "pages/advanced/form_page_styles.h"
#include "protocols/setup_variables.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/system_table.h"

namespace {

// A call whose unit is not part of this build: it is logged, and nothing else happens.
void NotBuilt(std::string_view what) { DebugPrint("Setup: %a is not part of this build", what); }

}  // namespace

SetupPages::SetupPages(SetupEngine& engine, GuiSetup& setup, GuiWidgetNeeds& dialogs)
    : engine_(engine),
      setup_(setup),
      dialogs_(dialogs),
      frame_(*this),
      formPages_(*this),
      changeLog_(*this),
      boardInfo_(*this),
      fanPage_(*this),
      actions_(engine, setup, dialogs, *this, changeLog_, boardInfo_.Tuning(), fanPage_),
      dateTime_(*this) {
  setup_.TreeLinks().Values().SetValueNeeds(this);
}

// The setup outlives its pages: they leave its tree before they go.
SetupPages::~SetupPages() {
  setup_.TreeLinks().Values().SetValueNeeds(nullptr);
  fanPage_.PageFree(setup_.Tree());
  dateTime_.PageFree(setup_.Tree());
  frame_.PagesFree(setup_.Tree());
}

// ---- GuiPageNeeds: the pages of later units.

void SetupPages::FrontPageBuild() { NotBuilt("the front page"); }
void SetupPages::BootOrderPageBuild() { NotBuilt("the boot-order page"); }
void SetupPages::BbsMenuPageBuild() { NotBuilt("the BBS menu page"); }
void SetupPages::BriskPageSetInfoStrings() { NotBuilt("the Brisk page"); }
void SetupPages::FavLoadOrDefault() { formPages_.FavLoadOrDefault(); }
void SetupPages::FavInit() { NotBuilt("the Pinboard"); }
void SetupPages::TreePageFree(SetupTreeNode*) { NotBuilt("freeing a page by its root"); }
void SetupPages::GuiPagesRefresh() { actions_.Actions().GuiPagesRefresh(); }

SetupTreeNode* SetupPages::AdvStartTab(FormId form) {
  if (SetupTreeNode* row = formPages_.FavRowFind(form)) return row;
  // A board without that form opens on its first tab.
  const std::vector<AdvTab>& tabs = frame_.Tabs();
  return tabs.empty() ? nullptr : formPages_.FavRowFind(tabs.front().formId);
}
void SetupPages::BriskPageRefresh() { NotBuilt("the Brisk page"); }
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

ScreenBox SetupPages::RootBox() {
  const CView* root = RenderManager::Get().RootView();
  if (!root) return {};
  return {0, 0, root->GetWidth(), root->GetHeight()};
}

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

void SetupPages::TooltipHide() {
  CTextBox* tooltip = RootControlGet().Tooltip();
  if (!tooltip || !tooltip->GetView()) return;
  CView& view = *tooltip->GetView();
  view.SetVisible(false);
  view.SendToBack();
  view.Invalidate();
}

std::optional<ScreenBox> SetupPages::NodeBox(SetupTreeNode& node) {
  const CView* view = node.View();
  if (!view) return std::nullopt;
  return ScreenBox{view->GetAbsoluteX(), view->GetAbsoluteY(), view->GetWidth(), view->GetHeight()};
}

void SetupPages::FocusNode(SetupTreeNode& node) {
  if (CView* view = node.View()) GuiAppGet().SetFocus(*view);
}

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
void SetupPages::PinTopBarButton(GuiItem&, const uint16_t* event) {
  if (!event) NotBuilt("the Pinboard");
}
void SetupPages::FanPageOpen(GuiItem&, const uint16_t* event) {
  if (!event) fanPage_.FanPageOpen();
}
void SetupPages::FanPageLeave() {
  SetupTree& tree = setup_.Tree();
  if (SetupTreeNode* work = tree.CurrentRoot()) {
    tree.MarkChanged(*work);
    tree.ShowPage(work, tree.CurrentFocusItem());
  }
}
void SetupPages::HelpHotKey() { actions_.HotKeys().HelpHotKey(); }
void SetupPages::SearchHotKey() { NotBuilt("Search"); }
void SetupPages::LangPopupOpen(ScreenBox) { NotBuilt("the language popup"); }
void SetupPages::LumioPopupOpen(ScreenBox) { NotBuilt("the lighting popup"); }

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
  NodeValues& values = setup_.TreeLinks().Values();
  values.SyncPageControls(pageRow, page);
  // Rows made again for a template take the form pages' looks, as the page's first rows did.
  if (values.PageRebuilt()) AdvFormPageStylesApply(pageRow, Scale());
}

std::optional<String> SetupPages::HiiString(HiiHandle hii, StringId id) {
  Result<String> text = engine_.strings().HiiGetStringPlatformLang(hii, id);
  if (!text) return std::nullopt;
  return std::move(*text);
}

uint32_t SetupPages::BootFlowStartPage() { return engine_.post().session().bootFlowStartPage; }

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

bool SetupPages::PinListStored() {
  // A read into no room answers with the size of a stored variable.
  return kPinList.ReadInto({}).status() == EFI_BUFFER_TOO_SMALL;
}

// The tree keeps the engine's current page, which the widget events and the actions read.
void SetupPages::SetCurrentPage(PageIndex page) { setup_.Tree().SetCurrentPageIndex(page); }

void SetupPages::SetFocus(CView& view) { GuiAppGet().SetFocus(view); }

void SetupPages::SetPointerView(CView& view) { CPointerDispatcher::Get().SetHover(&view); }

void SetupPages::RunUpdateQueue() { UpdateQueueRun(UpdateQueueGet()); }

void SetupPages::FireAnimationFrameEvent() { GuiAppGet().RequestAnimationFrame(); }

SetupTreeNode* SetupPages::PageList() { return TreeFindByStyle(frame_.Root(), adv_style::kPageList); }
SetupTreeNode* SetupPages::HelpText() { return TreeFindByStyle(frame_.Root(), adv_style::kHelpText); }
SetupTreeNode* SetupPages::TabRow() { return TreeFindByStyle(frame_.Root(), adv_style::kTabRow); }

std::optional<uint8_t> SetupPages::CurrentValueIndicator(const Control& control) {
  return boardInfo_.CurrentValueIndicator(control.question);
}

void SetupPages::FavTabRowsBuild(SetupTreeNode&) { NotBuilt("the Pinboard's rows"); }

// ---- The change log's popups and their save.

std::span<const std::vector<uint8_t>> SetupPages::SetupPrevValues() { return setup_.SetupPrevValues(); }

void SetupPages::PopupBackToMainPage() {
  SetupTree& tree = setup_.Tree();
  if (SetupTreeNode* root = frame_.Root()) tree.ShowPage(root, tree.CurrentFocusItem());
}

void SetupPages::BriskChoicesApply() { NotBuilt("the Brisk page's choices"); }
void SetupPages::FrontPageOrderSave() { NotBuilt("the front page's layout"); }

Status SetupPages::SaveChangesGraphical() {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return EFI_NOT_READY;
  return forms->save.SaveChangesGraphical();
}

void SetupPages::SaveFailedNotice(Status failure) {
  DebugPrint("Setup: the save failed: %r", failure);
  Notice(Str::SaveAndResetTitle, Str::SaveFailed);
}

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

void SetupPages::QuitAndReset() {
  if (SetupEngine::FormUnits* forms = engine_.forms()) forms->save.setupResetRequired = true;
  GuiAppGet().Quit();
}

// ---- BoardInfoNeeds.

void SetupPages::SetResetPending() { engine_.stateMarks().SetResetPending(); }
