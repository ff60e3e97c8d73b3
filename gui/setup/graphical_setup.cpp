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
      treeLink_(*this, app_, TimerManagerGet()) {}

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
  GuiScreen::Get().Attach(*gop_);
  PointerTake(*pointer);
  DebugPrint("Setup: screen %u x %u", geometry_.width, geometry_.height);

  app_.FindInputs();
  FileLayerGet().Attach(engine_.image(), GuiBuiltInFont());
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
  }
}

Status GuiSetup::GuiSetupMain() {
  if (const Status built = ViewsBuild(); Failed(built)) {
    DebugPrint("Setup: the screen could not be built: %r", built);
    return built;
  }
  FixedPagesBuild();
  GuiLoadFonts(HandlesWith(FirmwareVolume2Protocol::kGuid));
  app_.SetKeyActions(&keyActions_);
  app_.SetWidgets(parts_.widgets);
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
  RootControl& root = RootControlGet();
  // A new entry starts from a new tree: the one of an earlier entry goes first, with what names its views.
  root.TearDown();
  RenderManager& render = RenderManager::Get();
  app_.ForgetModeListener(render);
  render.Stop();

  const auto width = static_cast<int32_t>(geometry_.width);
  const auto height = static_cast<int32_t>(geometry_.height);
  Ref<CView> rootView = CView::CreateRoot();
  rootView->SetWidth(width);
  rootView->SetHeight(height);
  rootView->SetDrawsContent(false);
  root.SetRootView(rootView);
  root.screenWidth = geometry_.width;
  root.screenHeight = geometry_.height;
  root.scaleX = geometry_.scale.x;
  root.scaleY = geometry_.scale.y;
  CView& pageHolder = CView::Create(*rootView);
  pageHolder.SetWidth(width);
  pageHolder.SetHeight(height);
  pageHolder.SetControl(Ref<ViewController>(&root));
  pageHolder_ = &pageHolder;

  // Pictures come through the image manager, which reads names through the file layer.
  ImageManagerGet();
  CTextBox& tooltip = CTextBox::Create(*rootView, static_cast<float>(geometry_.scale.y));
  root.SetTooltip(&tooltip);
  CControl& cursor = CursorControlInit(*rootView);
  root.SetCursor(&cursor);

  TRY(render.Start(*rootView));
  render.SetScheduler(&app_);
  app_.AddModeListener(render, ModeEvent::Paint, 0);
  app_.AddModeListener(render, ModeEvent::Compose, 1);
  render.SetTooltipView(tooltip.GetView());
  if (CView* cursorView = cursor.GetView()) {
    render.SetCursorView(cursorView);
    cursorView->SetPosition(width / 2, height / 2);
  }
  render.SetKeyFallbackView(&pageHolder);
  // The first frame covers the whole screen, so that nothing of the POST screen stays under the setup's.
  render.AddDirtyRect(*rootView);

  CPointerDispatcher& dispatcher = CPointerDispatcher::Get();
  dispatcher.PushHitTestRoot(dispatcher.HitTestRoot());
  dispatcher.PushHitTestRoot(&pageHolder);
  return EFI_SUCCESS;
}

void GuiSetup::FixedPagesBuild() {
  // The pages and dialogs are built by the layers above; a driver without them shows the bare screen.
  if (parts_.pages) parts_.pages->FrontPageBuild();
  if (parts_.widgets) parts_.widgets->DlgConfirmBuild();
  if (parts_.pages) parts_.pages->BootOrderPageBuild();
  if (parts_.widgets) parts_.widgets->DlgPasswordBuild();
  if (parts_.pages) parts_.pages->BbsMenuPageBuild();
  if (parts_.widgets) {
    parts_.widgets->DlgPopupListBuild();
    parts_.widgets->DlgProgressBuild();
  }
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
  if (pointer_) {
    OwnPointerProtocol& pointer = pointer_->Protocol();
    pointer.Suspend(&pointer);
    pointer.Release(&pointer);
  }
  DebugPrint("Setup: boot menu");
  const Status run = engine_.bootMenu().BootMenuRun();
  DebugPrint("Setup: boot menu returned %r", run);
  if (pointer_) {
    OwnPointerProtocol& pointer = pointer_->Protocol();
    pointer.SetReportMask(&pointer, kPointerReportAll);
    pointer.Resume(&pointer);
  }
  // A boot that failed may have left another mode behind.
  if (gop_ && gop_->mode && gop_->mode->info &&
      (gop_->mode->info->horizontalResolution != shown.width || gop_->mode->info->verticalResolution != shown.height)) {
    GuiGopSetMode1024(*gop_);
  }
  screen.Restore();
}

Status GuiSetup::GuiSetupEnter() {
  if (auto switches = kBoardItemControl.Read(); switches && switches->size() >= kBoardItemControlSize) {
    boardItemSwitch_ = (*switches)[kBoardItemSwitchOffset];
  }
  if (!entered_) TRY(FirstEntryLoad());
  // The start page and its tab come with the pages; without them the screen stays bare.
  return EFI_SUCCESS;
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
  CPointerDispatcher& dispatcher = CPointerDispatcher::Get();
  if (pageHolder_.Get()) {
    dispatcher.PopHitTestRoot();
    dispatcher.PopHitTestRoot();
  }
  RenderManager& render = RenderManager::Get();
  app_.ForgetModeListener(render);
  render.SetScheduler(nullptr);
  render.Stop();
  RootControlGet().TearDown();
  pageHolder_ = nullptr;
  app_.SetKeyActions(nullptr);
  app_.SetWidgets(nullptr);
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
  // The Advanced page's nodes come with the pages; without them there is no page to go back to.
  return EFI_UNSUPPORTED;
}
