#include "gui/setup/graphical_setup.h"

#include "engine/boot/order/boot_menu.h"
#include "engine/mappings/forms_adjust.h"
#include "engine/post/post_variables.h"
#include "engine/setup_engine.h"
#include "forms/config/config_callbacks.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/root_control.h"
#include "gui/files/file_stream.h"
#include "gui/images/image_manager.h"
#include "gui/kit/glyph_cache.h"
#include "gui/setup/screen_views.h"
#include "gui/text/builtin_font.h"
#include "gui/text/font_table.h"
#include "gui/time/timer_manager.h"
#include "gui/view/render_manager.h"
#include "gui/view/screen.h"
#include "protocols/post_platform.h"
#include "uefi/debug.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/hob.h"
#include "uefi/system_table.h"

namespace {

// Pages 0 and 1 are the engine's root and the form of the tabs: going back from a tab's own page leaves setup.
constexpr PageIndex kTabsPage = 1;
// The confirm dialog's action for leaving the Advanced page without saving.
constexpr uint32_t kActionAdvancedExit = 16;

// What the pointer protocol is told when setup takes it: the buttons and the position are reported, and the
// platform draws no cursor of its own, since the setup draws one.
constexpr uint32_t kPointerReportAll = kPointerReportPosition | kPointerReportButtons;

// The reset control register: with its full-reset bit set, a hard reset is written to it; otherwise the firmware
// resets the machine.
constexpr uint16_t kResetControlPort = 0xCF9;
constexpr uint8_t kResetControlFullReset = 0x08;
constexpr uint8_t kResetControlHardReset = 0x0E;

// The byte of the board's item switches that the Brisk and Advanced pages read, and the byte of the platform's
// `Setup` variable that opens the Brisk page in place of the Advanced page.
constexpr size_t kBoardItemSwitchOffset = 9;

// The blank page: a black page container a little taller than the design's screen, so that no page below it shows
// at its bottom edge when the screen's height scales.
constexpr NodeStyleId kBlankPageStyle{0x1100};
constexpr int32_t kBlankPageWidth = 1024;
constexpr int32_t kBlankPageHeight = 786;
constexpr uint32_t kBlankPageColor = 0xFF000000;
constexpr uint32_t kBlankStyle = static_cast<uint32_t>(kBlankPageStyle);
constexpr StyleEntry kBlankPageStyles[] = {
    StyleInt(kBlankStyle, widget_attr::kLeft, 0),
    StyleInt(kBlankStyle, widget_attr::kTop, 0),
    StyleInt(kBlankStyle, widget_attr::kWidth, kBlankPageWidth),
    StyleInt(kBlankStyle, widget_attr::kHeight, kBlankPageHeight),
    StyleInt(kBlankStyle, widget_attr::kBackColor, kBlankPageColor),
    StyleEnd(kBlankStyle),
    StyleEntry{},
};

constexpr Variable kCheckFavDelAll{u"CheckFavDelAll", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid};

// The widget library's boxes while the main loop runs; the post manager's members reach them through these.
GuiWidgetNeeds* gBoxes = nullptr;

Status EFIAPI GraphicalMsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) {
  return gBoxes ? gBoxes->DlgMessageBoxText(title, message, type, chosen) : EFI_NOT_READY;
}

Status EFIAPI GraphicalPopup(HiiHandle hii, StringId title, StringId help, ControlPopupItem* items, uint16_t count,
                             uint16_t* index) {
  return gBoxes ? gBoxes->GuiPostPopupSelect(hii, title, help, items, count, index) : EFI_NOT_READY;
}

Status EFIAPI GraphicalProgress(uint8_t operation, const char16_t* title, const char16_t* message,
                                const char16_t* legend, uint64_t percentage, void** box, BoxKeyRecord* key) {
  return gBoxes ? gBoxes->GuiPostProgress(operation, title, message, legend, percentage, box, key) : EFI_NOT_READY;
}

// The text progress bar draws over the graphical screen: while setup runs it does nothing.
Status EFIAPI NoProgressBarInit(size_t, size_t, size_t, size_t, size_t) { return EFI_SUCCESS; }
Status EFIAPI NoProgressBarStep() { return EFI_SUCCESS; }

}  // namespace

GuiSetup::GuiSetup(SetupEngine& engine, GuiSetupParts parts)
    : engine_(engine),
      parts_(parts),
      app_(GuiAppGet()),
      keyActions_(engine),
      treeLink_(*this, app_, TimerManagerGet()),
      tree_(engine, treeLink_, *this, SetupTreeParts{parts.widgets, parts.treeWidgets, parts.pages}) {}

GuiSetup::~GuiSetup() { GuiSetupCleanup(); }

Status GuiSetup::GuiSetupRun() {
  engine_.logo().PostKeyTimerClose();
  PostSession& session = engine_.post().session();
  session.inSetup = true;
  engine_.versionStrings().SignOnStringsBuild();
  const Status status = GuiSetupStart();
  session.inSetup = false;
  return status;
}

Status GuiSetup::GuiSetupStart() {
  gop_ = LocateProtocol<GraphicsOutputProtocol>();
  if (!gop_ || !gop_->mode || !gop_->mode->info) {
    DebugPrint("Setup: no graphics output");
    return EFI_NOT_FOUND;
  }
  // Looked for before the mode is set, so that a machine without it keeps its screen as it is.
  auto* pointer = LocateProtocol<OwnPointerProtocol>();
  if (!pointer) {
    DebugPrint("Setup: no pointer protocol");
    return EFI_NOT_FOUND;
  }
  GuiGopSetMode1024(*gop_);
  // Every entry measures the mode afresh: a factor of an earlier entry's mode must not stay.
  geometry_ = GuiScreenGeometryOf(gop_->mode->info->horizontalResolution, gop_->mode->info->verticalResolution);
  tree_.SetScale(StyleScale{geometry_.scale.x, geometry_.scale.y});
  GuiScreen::Get().Attach(*gop_);
  PointerTake(*pointer);
  DebugPrint("Setup: screen %u x %u", geometry_.width, geometry_.height);

  app_.FindInputs();
  FileLayerGet().Attach(engine_.image(), GuiBuiltInFont(), GuiFallbackPicture());
  images_ = LocateProtocol<ImageSourceProtocol>();
  if (images_) images_->OpenSet(&kSetupImageSetGuid);
  const Status ran = GuiSetupMain();
  if (images_) images_->CloseSet(&kSetupImageSetGuid);

  ScreenClear();
  GuiSetupCleanup();
  GlyphCachePurge();
  if (entered_) {
    engine_.EngineCleanup(EFI_SUCCESS);
    entered_ = false;
    previousValues_.reset();
  }
  ResetIfRequired();
  return ran;
}

void GuiSetup::PointerTake(OwnPointerProtocol& pointer) {
  pointer.SetScreenArea(&pointer, 0, 0, geometry_.width, geometry_.height);
  pointer.SetReportMask(&pointer, kPointerReportAll);
  pointer.SetCursorMode(&pointer, PointerCursorMode::Visible);
  pointer_.emplace(pointer, geometry_.width, geometry_.height);
  overlay_.emplace(parts_.overlayWindows, *gop_, &pointer);
  pointer_->SetOverlay(&*overlay_);
  app_.SetPointerDevice(&*pointer_);
}

Status GuiSetup::GopOverlayToggle() {
  CView* pageHolder = PageHolderView();
  if (!overlay_ || !pageHolder) return EFI_NOT_FOUND;
  return overlay_->Toggle(*pageHolder, RenderManager::Get().CursorView());
}

void GuiSetup::GuiPrepareExitMenu() {
  if (overlay_ && overlay_->Located() && overlay_->Active()) overlay_->Hide();
  if (entryLanguage_ && engine_.strings().PlatformLanguage() != *entryLanguage_) {
    engine_.strings().PlatformLanguageSet(*entryLanguage_);
    tree_.Tree().RefreshAllPages();
  }
}

void GuiSetup::LanguageSnapshotTake() { entryLanguage_ = std::string(engine_.strings().PlatformLanguage()); }

Status GuiSetup::GuiSetupMain() {
  if (const Status built = ViewsBuild(); Failed(built)) {
    DebugPrint("Setup: the screen could not be built: %r", built);
    return built;
  }
  FixedPagesBuild();
  BlankPageBuild();
  GuiLoadFonts(HandlesWith(FirmwareVolume2Protocol::kGuid));
  app_.SetKeyActions(&keyActions_);
  app_.SetWidgets(parts_.widgets);
  // Only the pages have a page to show again.
  if (parts_.pages) app_.SetDeferredPageShow(this);
  if (SetupEngine::FormUnits* forms = engine_.forms()) app_.SetPackageChanges(&forms->dynamicPages);
  PostMembersSwap();

  PostSession& session = engine_.post().session();
  if (session.postState == PostState::BootMenuRequested) {
    session.enterSetup = false;
    GuiBootMenuRun();
    session.enterSetup = true;
  }
  session.postState = PostState::InSetup;

  const std::optional<uint32_t> bootMode = HobBootMode();
  const bool updateMode = bootMode == kBootModeFlashUpdate || bootMode == kBootModeRecovery;
  if (updateMode) DebugPrint("Setup: boot mode %x asks for the update utility", *bootMode);
  if (updateMode && parts_.update) {
    parts_.update->FlashUtilityEnter();
  } else if (const Status entered = GuiSetupEnter(); Failed(entered)) {
    // A setup without its forms would have no page to leave it by: it ends here, and the caller goes on.
    PostMembersRestore();
    return entered;
  }
  if (EnterBriskUpdateVariable().ReadAs<uint8_t>().ValueOr(0) == 1 && parts_.update) {
    parts_.update->FlashUtilityEnter();
  }
  DebugPrint("Setup: ready");
  app_.RunMainLoop();
  PostMembersRestore();
  return EFI_SUCCESS;
}

Status GuiSetup::ViewsBuild() {
  pageHolder_ = TRY(GuiScreenViewsBuild(app_, geometry_));
  return EFI_SUCCESS;
}

void GuiSetup::FixedPagesBuild() {
  // The pages and dialogs are built by the layers above; a driver without them shows the bare screen.
  if (parts_.pages) parts_.pages->FrontPageBuild();
  if (GuiWidgetNeeds* dialogs = parts_.widgets) {
    dialogs->DlgConfirmBuild();
    FixedPageWidgets(dialogs->DlgConfirmRoot());
  }
  if (parts_.pages) parts_.pages->BootOrderPageBuild();
  if (GuiWidgetNeeds* dialogs = parts_.widgets) {
    dialogs->DlgPasswordBuild();
    FixedPageWidgets(dialogs->DlgPasswordRoot());
  }
  if (parts_.pages) parts_.pages->BbsMenuPageBuild();
  if (GuiWidgetNeeds* dialogs = parts_.widgets) {
    dialogs->DlgPopupListBuild();
    FixedPageWidgets(dialogs->DlgPopupListRoot());
    dialogs->DlgProgressBuild();
  }
}

void GuiSetup::BlankPageBuild() {
  if (blankPage_) tree_.Tree().FreePage(std::move(blankPage_));
  blankPage_ = std::make_unique<SetupTreeNode>();
  blankPage_->widgetType = WidgetTypeId::PageContainer;
  blankPage_->style = kBlankPageStyle;
  blankPage_->item = std::make_unique<GuiItem>();
  blankPage_->item->kind = GuiItemKind::Own;
  TreeApplyStyles(*blankPage_, kBlankPageStyles, StyleScale{geometry_.scale.x, geometry_.scale.y});
}

void GuiSetup::FixedPageWidgets(SetupTreeNode* root) {
  if (!root) return;
  SetupTree& tree = tree_.Tree();
  tree.BuildWidgets(*root);
  tree.ApplyAll(*root, SetupTree::ApplyMode::Attributes);
}

ScreenResolution GuiSetup::CurrentResolution() {
  if (!gop_ || !gop_->mode || !gop_->mode->info) return {geometry_.width, geometry_.height};
  return {gop_->mode->info->horizontalResolution, gop_->mode->info->verticalResolution};
}

void GuiSetup::SetClosestMode(ScreenResolution resolution) {
  uint64_t width = resolution.width;
  uint64_t height = resolution.height;
  engine_.logo().gop().GopSetClosestMode(width, height);
}

void GuiSetup::ScreenSave() { GuiScreen::Get().Save(); }

void GuiSetup::ScreenRestore() { GuiScreen::Get().Restore(); }

void GuiSetup::PointerHandOver() {
  if (!pointer_) return;
  OwnPointerProtocol& pointer = pointer_->Protocol();
  pointer.Suspend(&pointer);
  pointer.Release(&pointer);
}

bool GuiSetup::PointerInUse() {
  if (!pointer_) return false;
  OwnPointerProtocol& pointer = pointer_->Protocol();
  return pointer.InUse(&pointer);
}

void GuiSetup::PointerTakeBack() {
  if (!pointer_) return;
  OwnPointerProtocol& pointer = pointer_->Protocol();
  pointer.SetReportMask(&pointer, kPointerReportAll);
  pointer.Resume(&pointer);
}

void GuiSetup::PostMembersSwap() {
  postManager_ = LocateProtocol<PostManagerProtocol>();
  if (!postManager_ || !parts_.widgets) return;
  PostManagerProtocol& post = *postManager_;
  textMembers_ = PostMembers{post.PostMsgBox, post.PostProgressBarInit, post.PostProgressBarStep, post.PostControlPopup,
                             post.PostProgressBox};
  gBoxes = parts_.widgets;
  post.PostControlPopup = GraphicalPopup;
  post.PostMsgBox = GraphicalMsgBox;
  post.PostProgressBarInit = NoProgressBarInit;
  post.PostProgressBarStep = NoProgressBarStep;
  post.PostProgressBox = GraphicalProgress;
}

void GuiSetup::PostMembersRestore() {
  if (!postManager_ || !textMembers_) return;
  PostManagerProtocol& post = *postManager_;
  post.PostControlPopup = textMembers_->controlPopup;
  post.PostMsgBox = textMembers_->msgBox;
  post.PostProgressBarInit = textMembers_->progressBarInit;
  post.PostProgressBarStep = textMembers_->progressBarStep;
  post.PostProgressBox = textMembers_->progressBox;
  textMembers_.reset();
  gBoxes = nullptr;
}

void GuiSetup::GuiBootMenuRun() {
  GuiScreen& screen = GuiScreen::Get();
  const GuiScreenGeometry shown = geometry_;
  screen.Save();
  // The platform's own boot work may use the device: the pointer lets go of it around the menu and its boot.
  PointerHandOver();
  DebugPrint("Setup: boot menu");
  const Status run = engine_.bootMenu().BootMenuRun();
  DebugPrint("Setup: boot menu returned %r", run);
  PointerTakeBack();
  // A boot that failed may have left another mode behind: the mode closest to the one that setup was drawn in
  // comes back, and its picture with it.
  SetClosestMode({shown.width, shown.height});
  screen.Restore();
}

Status GuiSetup::GuiSetupEnter() {
  if (auto switches = kBoardItemControl.Read(); switches && switches->size() >= kBoardItemControlSize) {
    boardItemSwitch_ = (*switches)[kBoardItemSwitchOffset];
  }
  SetupTree& tree = tree_.Tree();
  tree.ShowPage(blankPage_.get(), nullptr);
  // Until a page of the forms is shown, the blank page is what a box that ends shows again.
  if (!tree.CurrentRoot()) tree.SetCurrentRoot(blankPage_.get());
  if (!entered_) TRY(FirstEntryLoad());
  StartPageShow();
  return EFI_SUCCESS;
}

void GuiSetup::StartPageShow() {
  GuiPageNeeds* pages = parts_.pages;
  SetupTreeNode* root = pages ? pages->AdvPageRoot() : nullptr;
  // Without the pages the screen stays bare.
  if (!root) return;
  SetupTree& tree = tree_.Tree();
  tree.SetCurrentRoot(root);
  tree.SetCurrentFocusItem(root->item.get());
  // A board without the start tab's form opens on its first tab.
  SetupTreeNode* tab = pages->AdvStartTab(kStartTabForm);
  const FormId form = tab && tab->item ? tab->item->formId : kStartTabForm;
  tree.SetCurrentTab(tab);
  if (tab && tab->item) tree.SetCurrentPageIndex(tab->item->pageIndex);
  tree.ShowPage(root, nullptr);
  pages->FavRowsRefresh();
  pages->AdvTopBarActivate(form);
  tree.SetLastFormId(form);
  if (CView* view = tab ? tab->View() : nullptr) {
    view->SetVisible(true);
    view->BringToFront();
    if (CView* first = CView::NextFocusable(view->GetFirstChild())) app_.SetFocus(*first);
  }
  pages->AdvancedReturnItemSet(tree.CurrentFocusItem());
  if (StartInBriskMode()) pages->BriskPageRefresh();
}

bool GuiSetup::StartInBriskMode() {
  void* buffer = nullptr;
  size_t size = 0;
  const Status found =
      engine_.services().SvcFindVariable(kPlatformSetupVariable.name, &kPlatformSetupVariable.vendor, &buffer, &size);
  if (Failed(found) || !buffer || size <= kSetupStartInBriskMode) return false;
  return static_cast<const uint8_t*>(buffer)[kSetupStartInBriskMode] != 0;
}

void GuiSetup::RunIfRequested() {
  SetupTree& tree = tree_.Tree();
  if (!tree.PagesRefreshDue() || !parts_.pages) return;
  tree.SetPagesRefreshDue(false);
  // The new language's texts reach every page before the Advanced page comes back.
  tree.RefreshAllPages();
  tree.ShowPage(parts_.pages->AdvPageRoot(), parts_.pages->AdvLastItem());
}

Status GuiSetup::FirstEntryLoad() {
  SetupEngine::FormUnits* forms = engine_.forms();
  // An engine that never found the HII services has no forms to load: the screen runs bare.
  if (!forms) return EFI_SUCCESS;
  engine_.post().session().enterSetup = false;
  // Once per boot: the setup-enter signal, the before-setup hook and its password prompt.
  TRY(engine_.passwords().SetupEntryAuthorize());
  VariableCache& cache = engine_.variableCache();
  if (const Status parsed = forms->tables.HiiParseAllFormSets(); Failed(parsed)) {
    DebugPrint("Setup: the forms could not be parsed: %r", parsed);
    // Nothing of a half-made parse may stay for the main loop to run on.
    engine_.EngineCleanup(parsed);
    return parsed;
  }
  forms->callbacks.FormRefreshCallbacks(callback_code::kFormOpen);
  if (const Status defaults = engine_.variableDefaults().VarDefaultsBuild(); Failed(defaults)) {
    DebugPrint("Setup: the defaults could not be built: %r", defaults);
    cache.VarStoredFree();
    engine_.EngineCleanup(defaults);
    return defaults;
  }
  if (const Status built = cache.VarCacheBuild(cache.VarCacheStd()); Failed(built)) {
    DebugPrint("Setup: the variable cache could not be built: %r", built);
    cache.VarStoredFree();
    engine_.EngineCleanup(built);
    return built;
  }
  forms->callbacks.FormRefreshCallbacks(callback_code::kRetrieve);
  if (!entryLanguage_) entryLanguage_ = std::string(engine_.strings().PlatformLanguage());
  cache.VarStoredFree();
  HookCallVoid(engine_, engine_.hooks().setupFormsFilter, SetupFormsAdjust);
  HookCallVoid(engine_, engine_.hooks().setupStartServices, nullptr);
  if (auto resetFlags = cache.VarFindResetFlagStore()) {
    constexpr uint16_t kNoResetFlags = 0;
    cache.VarCacheSetValue(resetFlags->second, 0, BytesOf(kNoResetFlags));
  }
  if (!previousValues_) {
    std::vector<std::vector<uint8_t>> values(engine_.setupData().variables.size());
    for (size_t index = 0; index < values.size(); ++index) {
      if (auto copy = cache.VarCacheGetCopy(static_cast<VariableIndex>(index))) {
        values[index].assign(copy->begin(), copy->end());
      }
    }
    previousValues_ = std::move(values);
  }
  if (parts_.pages) {
    parts_.pages->BoardInfoInit();
    parts_.pages->BriskPageSetInfoStrings();
    parts_.pages->AdvPageBuild();
    if (kCheckFavDelAll.ReadAs<uint8_t>().ValueOr(0) == 0) parts_.pages->FavLoadOrDefault();
    parts_.pages->FavInit();
  }
  entered_ = true;
  DebugPrint("Setup: forms loaded");
  return EFI_SUCCESS;
}

void GuiSetup::ScreenClear() {
  if (!gop_) return;
  Result<Bitmap> black = Bitmap::Allocate(geometry_.width, geometry_.height);
  if (!black) return;
  gop_->Blt(gop_, reinterpret_cast<BltPixel*>(black->Pixels().data()), BltOperation::BufferToVideo, 0, 0, 0, 0,
            geometry_.width, geometry_.height, size_t{geometry_.width} * sizeof(BltPixel));
}

void GuiSetup::GuiSetupCleanup() {
  PostMembersRestore();
  GuiScreenViewsTearDown(app_, pageHolder_.Get() != nullptr);
  pageHolder_ = nullptr;
  app_.SetKeyActions(nullptr);
  app_.SetWidgets(nullptr);
  if (parts_.pages) app_.SetDeferredPageShow(nullptr);
  app_.SetPackageChanges(nullptr);
  if (pointer_) {
    OwnPointerProtocol& pointer = pointer_->Protocol();
    pointer.Release(&pointer);
    app_.SetPointerDevice(nullptr);
    pointer_.reset();
  }
  // The component is hidden and forgets the screen and the pointer that it was given.
  overlay_.reset();
  GuiReleaseFonts();
  GuiScreen::Get().Detach();
}

void GuiSetup::ResetIfRequired() {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms || !std::exchange(forms->save.setupResetRequired, false)) return;
  HookCallVoid(engine_, engine_.hooks().beforeSetupReset, nullptr);
  if (PortIn8(kResetControlPort) & kResetControlFullReset) {
    PortOut8(kResetControlPort, kResetControlHardReset);
    return;
  }
  gRuntime->ResetSystem(ResetType::Cold, EFI_SUCCESS, 0, nullptr);
}

Status GuiSetup::GuiReshowCurrentPage() {
  if (!parts_.pages) return EFI_UNSUPPORTED;
  SetupTree& tree = tree_.Tree();
  for (SetupTreeNode* node : parts_.pages->AdvPageNodes()) {
    if (!node || !node->item || parts_.pages->AdvPageExcluded(*node)) continue;
    const auto* page = std::get_if<const Page*>(&node->item->data);
    if (!page || !*page || (*page)->life != PageLife::Live || (*page)->index != tree.CurrentPageIndex()) continue;
    if ((*page)->parent > kTabsPage) {
      tree.ShowPageByIndex((*page)->parent);
      return EFI_UNSUPPORTED;
    }
    // A page of the tabs themselves: the only way back is out of setup.
    tree_.ConfirmAsk(ConfirmMessageOf(ConfirmKind::ExitWithoutSaving), kActionAdvancedExit);
    return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}
