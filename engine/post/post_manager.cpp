#include "engine/post/post_manager.h"

#include "engine/post/post_variables.h"
#include "engine/setup_engine.h"
#include "protocols/post_notice.h"
#include "protocols/setup_variables.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/graphics_output.h"
#include "uefi/hardware.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"

namespace {

PostManager* gPost = nullptr;

// The text grid as the logo-state protocol reports it before the console says otherwise.
constexpr uint64_t kGridRowsAtLoad = 31;
constexpr uint64_t kGridColumnsAtLoad = 100;

// Other drivers follow the hand-over by these signals.
constexpr Guid kPostNoticeSignal = "FEF8E123-4A35-404C-9495-DCCE763711EF"_guid;
constexpr Guid kHotKeyWaitStartSignal = "1CBFC9B6-7F1E-4E9E-801F-FBCE4D92A76D"_guid;
constexpr Guid kHotKeyWaitEndSignal = "CAD40D6E-C871-4398-910D-2D74EE94711A"_guid;
constexpr Guid kSetupExitSignal = "03CCB061-CDA8-4C45-9609-ECDBCFD9E239"_guid;
constexpr Guid kFirstLaunchSignal = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;

// The hot-key wait counts in tenths of a second; a Timeout from here on is cut to the longest wait that has an end.
constexpr uint16_t kTimeoutLongest = 6553;
constexpr uint32_t kTenthsLongest = 0xFFFE;
constexpr uint32_t kTenthsForever = 0xFFFF'FFFF;
constexpr uint32_t kTenthsPerSecond = 10;
// How often the wait looks at the hot keys; the firmware's timer tick.
constexpr Duration kHotKeyPollInterval = Milliseconds(10);

// With BootFlow 7, a keyboard that already holds a key gets a second to be read by a 100 ms timer.
constexpr uint16_t kKeyboardStatusPort = 0x64;
constexpr uint8_t kKeyboardOutputFull = 0x01;
constexpr uint16_t kPostCodePort = 0x80;
constexpr Duration kKeyboardKeyTimer = Milliseconds(100);
constexpr Duration kKeyboardKeyWait = Seconds(1);

// The platform Setup variable's bytes that decide whether the notice is shown.
constexpr size_t kNoticeEnableOffset = 4;
constexpr size_t kNoticeModeOffset = 5;
constexpr uint8_t kNoticeModeQuiet = 2;
constexpr size_t kNoticeForcedKindOffset = 369;
constexpr size_t kNoticeForcedOffset = 370;
constexpr uint8_t kNoticeForcedKind = 11;
constexpr size_t kCmosFailedOffset = 1;

// The option's device path starts with a BBS node.
constexpr uint16_t kBootOptionNumberBytes = 2;

// The progress bar's colours: the empty bar, then the filled part twice.
constexpr BltPixel kProgressBlack{0, 0, 0, 0};
constexpr BltPixel kProgressGrey{192, 192, 192, 0};

constexpr uint32_t Flow(BootFlowValue value) { return static_cast<uint32_t>(value); }

}  // namespace

PostManager::PostManager(SetupEngine& engine, PostNeeds needs) : engine_(engine), needs_(needs) {
  // Until the language table joins, the platform's own list serves.
  if (!needs_.languages) needs_.languages = &platformLanguages_;
  // A driver has one engine; the protocol members, which carry no instance, reach it through this.
  gPost = this;
  ProtocolsFill();
}

PostManager::~PostManager() {
  if (gPost == this) gPost = nullptr;
}

PostManager& PostManager::Current() {
  if (!gPost) Panic("the post manager is called after the engine has gone");
  return *gPost;
}

void PostManager::ProtocolsFill() {
  protocol_ = {Handshake,         DisplayMessage,    DisplayMessageEx, DisplayTextImage, MsgBox,       SwitchToText,
               SetCursorPosition, GetCursorPosition, ProgressBarInit,  ProgressBarStep,  GetStatus,    InfoBox,
               SetAttribute,      ControlPopup,      MsgBoxEx,         ProgressBox,      GetAttribute, InputBox};
  logoState_ = {LogoInvalidate, kGridRowsAtLoad, kGridColumnsAtLoad};
  hotKeys_ = {HotKeyPoll, HotKeyStop, HddSecFinishAll};
}

size_t PostManager::LanguageCount() const { return needs_.languages ? needs_.languages->LanguageCount() : 0; }

std::string_view PostManager::LanguageCode(size_t position) const {
  return needs_.languages ? needs_.languages->LanguageCode(position) : std::string_view{};
}

void PostManager::FireKeyCheck() {
  HookCallArgs2(engine_, engine_.hooks().postKeyCheck, ::PostHotKeyCheck, nullptr, 0);
}

// --- The hand-over ---

Status PostManager::PostHandshake() {
  if (session_.nestingCount++ != 0) {
    // A nested call does no POST work: it only opens setup.
    session_.enterSetup = true;
    Status result = EFI_UNSUPPORTED;
    SetupEnter(result);
    --session_.nestingCount;
    return result;
  }
  DebugPrint("POST: hand-over");
  if (EnterBriskUpdateVariable().ReadAs<uint8_t>().ValueOr(0) == 1) {
    session_.bootFlowRequest = Flow(BootFlowValue::FirmwareUpdate);
  }
  HookCallVoid(engine_, engine_.hooks().postStart, nullptr);
  PostScreenPrepare();
  {
    // Lets the notifications that wait for the application level run now.
    TplGuard high(Tpl::HighLevel);
  }
  if (needs_.bootOptions) needs_.bootOptions->BootOptionsEnumerate();
  if (needs_.languages) needs_.languages->LanguageTableBuild();
  if (needs_.screen) needs_.screen->VersionStringsBuild();
  session_.postState = PostState::HotKeyPhase;

  uint32_t tenths = HotKeyTimeout();
  FireKeyCheck();
  if (session_.bootFlowRequest || session_.enterSetup) {
    const uint32_t stored = BootFlowVariable().ReadAs<uint32_t>().ValueOr(0);
    if (stored == Flow(BootFlowValue::Keep)) {
      if (session_.bootFlowRequest != Flow(BootFlowValue::Keep) || session_.enterSetup) {
        DebugPrint("POST: BootFlow 7 stops the hand-over");
        BootFlowReset();
        return EFI_UNSUPPORTED;
      }
      session_.bootFlowRequest = 0;
    } else if (stored == 0) {
      BootFlowVariable().WriteAs(kVariableBootAccess, session_.bootFlowRequest);
    } else {
      session_.bootFlowRequest = 0;
    }
  }
  PostNoticeShow();

  const Status flow = BootFlowHandle();
  if (flow == EFI_UNSUPPORTED) {
    tenths = kTenthsForever;
    session_.stayInSetup = true;
  } else if (flow == EFI_NOT_STARTED) {
    tenths = 0;
  }
  if (session_.bootFlowRequest == Flow(BootFlowValue::Keep)) {
    const bool userPassword = needs_.passwords && (needs_.passwords->PasswordStateGet() & kUserPasswordSet);
    if (session_.accessLevel == AccessLevel::None && userPassword) {
      BootFlowReset();
      return EFI_UNSUPPORTED;
    }
    session_.bootFlowRequest = 0;
  }
  HotKeyWait(tenths);
  if (!session_.stayInSetup && session_.bootFlowRequest) {
    BootFlowVariable().WriteAs(kVariableBootAccess, session_.bootFlowRequest);
    BootFlowHandle();
  }

  Status result = EFI_SUCCESS;
  // Where booting is forbidden, setup is the only way on, whatever the wait decided.
  if (session_.stayInSetup) session_.enterSetup = true;
  bool setupStep = session_.enterSetup;
  bool afterFailedRun = false;
  for (;;) {
    bool opened = false;
    if (setupStep) {
      const bool entered = SetupEnter(result);
      opened = entered;
      if (session_.stayInSetup) {
        // Booting is forbidden: try setup again, but only once somebody has pressed a key.
        if (!entered || Failed(result)) {
          DebugPrint("POST: booting is forbidden and setup did not open (%r); waiting for a key", result);
          // Without a key to wait for, going round again would only spin: the engine gives up.
          if (const Status waited = WaitForKey(); Failed(waited)) return NoKeyGiveUp(waited);
          FireKeyCheck();
        }
        session_.enterSetup = true;
        continue;
      }
    }
    if (afterFailedRun && (!opened || Failed(result))) {
      // Nothing booted and setup did not open: going straight round again would only spin.
      DebugPrint("POST: nothing booted and setup did not open (%r); waiting for a key", result);
      if (const Status waited = WaitForKey(); Failed(waited)) return NoKeyGiveUp(waited);
      FireKeyCheck();
    }
    const Next next = BootRun(result);
    if (next == Next::Return) return result;
    setupStep = afterFailedRun = true;
  }
}

void PostManager::PostScreenPrepare() {
  if (needs_.screen && !needs_.screen->PostScreenStarted()) needs_.screen->PostScreenStart();
  if (needs_.variables && !needs_.variables->VarCacheExists()) needs_.variables->VarCacheBuild();
  if (needs_.screen) needs_.screen->PostKeyTimerClose();

  // A key that was struck before the hand-over is read by a short timer of its own.
  if (session_.enterSetup || BootFlowVariable().ReadAs<uint32_t>().ValueOr(0) != Flow(BootFlowValue::Keep)) return;
  const uint8_t keyboard = PortIn8(kKeyboardStatusPort);
  if (!(keyboard & kKeyboardOutputFull)) return;
  Result<Event> timer = Event::Timer(Tpl::Callback, [this] { FireKeyCheck(); });
  if (timer) timer->StartPeriodic(kKeyboardKeyTimer);
  PortOut8(kPostCodePort, keyboard);
  Stall(kKeyboardKeyWait);
  FireKeyCheck();
}

uint32_t PostManager::HotKeyTimeout() {
  uint16_t seconds = kTimeoutWhenUnset;
  Result<PoolBuffer> stored = EngineVariableRead(engine_variable::kHotKeyWait);
  if (stored && stored->size() >= sizeof(seconds)) {
    seconds = static_cast<uint16_t>(stored->data()[0] | stored->data()[1] << 8);
  } else {
    EngineVariableWrite(engine_variable::kHotKeyWait, BytesOf(seconds));
  }
  DebugPrint("POST: hot-key wait %u s", seconds);
  if (seconds == kTimeoutForever) return kTenthsForever;
  if (seconds >= kTimeoutLongest) return kTenthsLongest;
  return uint32_t{seconds} * kTenthsPerSecond;
}

Result<PoolBuffer> PostManager::EngineVariableRead(uint32_t index) {
  if (!needs_.variables) return EFI_NOT_FOUND;
  return needs_.variables->VarReadByIndex(index);
}

Status PostManager::EngineVariableWrite(uint32_t index, Bytes value) {
  if (!needs_.variables) return EFI_NOT_FOUND;
  return needs_.variables->VarWriteByIndex(index, value);
}

void PostManager::HotKeyWait(uint32_t tenths) {
  bool done = tenths == 0;
  Result<Event> timer = EFI_NOT_STARTED;
  if (tenths != 0 && tenths != kTenthsForever) {
    timer = Event::Timer(Tpl::Callback, [&done] { done = true; });
    if (timer) timer->StartOnce(Milliseconds(uint64_t{tenths} * 100));
  }
  ProtocolSignal(kHotKeyWaitStartSignal);
  while (!done) {
    if (session_.enterSetup || session_.bootFlowRequest) break;
    FireKeyCheck();
    HookCallVoid(engine_, engine_.hooks().setupNotEntered, nullptr);
    Stall(kHotKeyPollInterval);
  }
  ProtocolSignal(kHotKeyWaitEndSignal);
}

void PostManager::PostNoticeShow() {
  auto* notice = LocateProtocol<PostNoticeProtocol>();
  ProtocolSignal(kPostNoticeSignal);
  if (!notice) return;
  std::array<uint8_t, kPlatformSetupSize> setup{};
  if (BootFlowVariable().ReadAs<uint32_t>().ValueOr(0) == Flow(BootFlowValue::Keep)) {
    // The bytes read here also decide below whether the notice is forced; only a failed read counts them as 0.
    if (Failed(kPlatformSetupVariable.ReadInto(setup).status())) {
      setup = {};
    } else if (setup[kNoticeEnableOffset] && setup[kNoticeModeOffset] != kNoticeModeQuiet) {
      notice->NoticeCollect();
    }
    notice->pending = 0;
  } else {
    setup = {};
    notice->NoticeCollect();
  }
  auto* filter = LocateProtocol<PostNoticeFilterProtocol>();
  if (!filter || Failed(filter->NoticeApplies(notice))) return;
  const bool forced = setup[kNoticeForcedOffset] == 1 && setup[kNoticeForcedKindOffset] == kNoticeForcedKind;
  if (notice->pending != 1 && notice->alwaysShow != 1 && !forced) return;
  if (needs_.screen) {
    needs_.screen->GopClearScreen();
    needs_.screen->BgrtMarkNotDisplayed();
  }
  uint8_t enterSetup = 0;
  const Status shown = notice->NoticeShow(&enterSetup);
  if (shown == kPostNoticeEnterSetup || enterSetup == 1) {
    DebugPrint("POST: the platform's notice opens setup");
    session_.enterSetup = true;
    session_.bootFlowRequest = 0;
    BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{0});
  }
  if (auto failed = CmosFailVariable().ReadAs<std::array<uint8_t, 2>>(); failed && (*failed)[kCmosFailedOffset] == 1) {
    (*failed)[kCmosFailedOffset] = 0;
    CmosFailVariable().WriteAs(kVariableNvBootRuntime, *failed);
  }
}

bool PostManager::SetupEnter(Status& result) {
  if (session_.accessLevel == AccessLevel::User) session_.enterSetup = false;
  if (!session_.enterSetup) return false;
  session_.messagesEnabled = false;
  session_.inSetup = true;
  if (session_.postState != PostState::BootMenuRequested) session_.postState = PostState::EnteringSetup;
  if (gSystem->conIn) gSystem->conIn->Reset(gSystem->conIn, false);
  // The setup-entry prompt may grant the user level, which must not open setup either.
  if (const Status authorized = needs_.passwords ? needs_.passwords->SetupEntryAuthorize() : EFI_SUCCESS;
      Failed(authorized)) {
    DebugPrint("POST: setup refused to this access level");
    result = authorized;
  } else if (needs_.setup) {
    DebugPrint("POST: entering setup");
    result = needs_.setup->GuiSetupRun();
    DebugPrint("POST: setup returned %r", result);
  } else {
    DebugPrint("POST: setup is not built into this driver");
    result = EFI_NOT_FOUND;
  }
  ProtocolSignal(kSetupExitSignal);
  session_.inSetup = false;
  session_.messagesEnabled = true;
  // The request has been served; a new one takes a new key.
  session_.enterSetup = false;
  return true;
}

Status PostManager::WaitForKey() {
  SimpleTextInputProtocol* input = gSystem->conIn;
  if (!input) return EFI_NOT_READY;
  size_t index = 0;
  return gBoot->WaitForEvent(1, &input->waitForKey, &index);
}

PostManager::Next PostManager::BootRun(Status& result) {
  if (!needs_.bootOptions) {
    // Without its boot options the engine cannot boot; the platform's boot manager goes on instead.
    DebugPrint("POST: booting is not built into this driver; handing back");
    result = EFI_UNSUPPORTED;
    --session_.nestingCount;
    return Next::Return;
  }
  PasswordVariableEnsure();
  session_.postState = PostState::Booting;
  HookCallVoid(engine_, engine_.hooks().bootSelectionDone, nullptr);

  if (Result<PoolBuffer> next = BootNextVariable().Read(); next && next->size() == kBootOptionNumberBytes) {
    const uint16_t number = static_cast<uint16_t>(next->data()[0] | next->data()[1] << 8);
    BootNextVariable().Delete();
    if (session_.bootFlowRequest == Flow(BootFlowValue::Keep)) {
      BootFlowReset();
      return Next::Return;
    }
    DebugPrint("POST: BootNext %04x", number);
    if (needs_.bootOptions) result = needs_.bootOptions->BootOptionLaunchByNumber(number, {});
  }

  std::vector<uint16_t> run;
  if (Result<PoolBuffer> order = BootOrderVariable().Read()) {
    for (size_t at = 0; at + kBootOptionNumberBytes <= order->size(); at += kBootOptionNumberBytes) {
      const uint16_t number = static_cast<uint16_t>(order->data()[at] | order->data()[at + 1] << 8);
      if (!needs_.bootOptions->BootOptionActive(number)) break;
      run.push_back(number);
    }
  }
  DebugPrint("POST: booting, %u options in the boot run", run.size());

  if (run.empty()) {
    Status failure = BootFlowHandleFailure();
    while (failure == EFI_NOT_STARTED) {
      if (SimpleTextOutputProtocol* out = gSystem->conOut) {
        if (const Result<String> text =
                engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), Str::NoOptionToBoot)) {
          out->OutputString(out, u"\r\n");
          out->OutputString(out, text->c_str());
          out->OutputString(out, u"\r\n");
        }
      }
      if (const Status waited = WaitForKey(); Failed(waited)) {
        result = NoKeyGiveUp(waited);
        return Next::Return;
      }
      FireKeyCheck();
      if (session_.enterSetup) return Next::Setup;
      failure = BootFlowHandleFailure();
      session_.bootFlowRequest = 0;
    }
  } else {
    for (;;) {
      bool launched = false;
      for (size_t j = 0; j < run.size(); ++j) {
        if (needs_.bootOptions->BootOptionLegacySkipped(run[j])) continue;
        result = needs_.bootOptions->BootOptionLaunchByNumber(run[j], std::span(run).subspan(j));
        if (!std::exchange(launched, true)) {
          ProtocolSignal(kFirstLaunchSignal);
          if (session_.bootFlowRequest == Flow(BootFlowValue::Keep)) {
            BootFlowReset();
            return Next::Return;
          }
        }
      }
      if (BootFlowHandleFailure() != EFI_NOT_STARTED) break;
      FireKeyCheck();
      if (session_.enterSetup) return Next::Setup;
    }
  }

  if (session_.accessLevel != AccessLevel::User) {
    session_.enterSetup = true;
    return Next::Setup;
  }
  // The user level may not open setup: a legacy boot is the last try.
  if (needs_.legacyAndDisks) needs_.legacyAndDisks->LegacyBootAny();
  return Next::Setup;
}

void PostManager::PasswordVariableEnsure() {
  if (const Result<PoolBuffer> stored = EngineVariableRead(engine_variable::kPasswords);
      stored && stored->size() >= kSetupPasswordsSize) {
    return;
  }
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return;
  DebugPrint("POST: the password variable is short; reloading the engine's data before booting");
  engine_.EngineCleanup(forms->engineReload.EngineDataReload());
}

PostOverrideState PostManager::OverrideState() {
  PostDrawState& drawn = engine_.logo().gop().state();
  // The markers are values of the option lists; the override reads the copies kept for it here.
  overrideMarkers_[0] = engine_.orderRows().OrderDisabledMarker(OrderKind::Boot);
  overrideMarkers_[1] = engine_.orderRows().OrderDisabledMarker(OrderKind::Driver);
  std::vector<LanguageRecord>& languages = engine_.languages().Languages();
  return {.engineHii = engine_.engineHiiHandle(),
          .languageTable = languages.data(),
          .languageCount = languages.size(),
          .graphicsOutput = LocateProtocol<GraphicsOutputProtocol>(),
          .postState = &session_.postState,
          .logoShown = &drawn.logoShown,
          .screenFlags = &drawn.flags,
          .bootOrderDisabledMarker = &overrideMarkers_[0],
          .driverOrderDisabledMarker = &overrideMarkers_[1],
          .bgrtTable = engine_.logo().bgrt(),
          .bgrtTableKey = engine_.logo().bgrtTableKey()};
}

Status PostManager::PostDisplayOverrideBind() {
  return displayOverride_.PostDisplayOverrideBind(engine_.image(), OverrideState());
}

PostDisplayOverrideProtocol* PostManager::DisplayOverride() {
  return displayOverride_.Bound(engine_.image(), OverrideState());
}

Status PostManager::NoKeyGiveUp(Status waited) {
  DebugPrint("POST: no key can be read (%r); the hand-over gives up", waited);
  --session_.nestingCount;
  return waited;
}

// --- The protocol members ---

Status EFIAPI PostManager::Handshake() { return Current().PostHandshake(); }

Status EFIAPI PostManager::DisplayMessage(const char16_t* message) {
  PostManager& post = Current();
  if (!post.session_.messagesEnabled) return EFI_UNSUPPORTED;
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (!post.needs_.text || !message) return EFI_UNSUPPORTED;
  post.needs_.text->ScreenPrintPostMessage(message, false);
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::DisplayMessageEx(const char16_t* message, uint32_t mode) {
  PostManager& post = Current();
  if (!post.session_.messagesEnabled) return EFI_UNSUPPORTED;
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (mode != kPostMessageCursorMode || !post.needs_.text || !message) return EFI_UNSUPPORTED;
  post.needs_.text->ScreenPrintPostMessage(message, true);
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::DisplayTextImage(const char16_t* text, size_t x, size_t y, uint32_t placement,
                                            BltPixel foreground, BltPixel background) {
  PostManager& post = Current();
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (!post.needs_.screen) return EFI_UNSUPPORTED;
  return post.needs_.screen->PostDisplayTextImage(text ? StringView(text) : StringView(), x, y, placement, foreground,
                                                  background);
}

Status EFIAPI PostManager::MsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) {
  PostManager& post = Current();
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) return o->msgBox(title, message, type, chosen);
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  if (post.session_.postState != PostState::TextPostScreen) {
    return post.needs_.text->TextPostMsgBox(title, message, type, chosen);
  }
  // Over the text POST screen the box draws on whatever graphics are shown; they come back once it closes.
  auto* gop = LocateProtocol<GraphicsOutputProtocol>();
  const GraphicsModeInformation* info = gop && gop->mode ? gop->mode->info : nullptr;
  std::vector<BltPixel> saved;
  if (info) saved.resize(size_t{info->horizontalResolution} * info->verticalResolution);
  const bool kept = info && !saved.empty() &&
                    Succeeded(gop->Blt(gop, saved.data(), BltOperation::VideoToBltBuffer, 0, 0, 0, 0,
                                       info->horizontalResolution, info->verticalResolution, 0));
  const Status status = post.needs_.text->TextPostMsgBox(title, message, type, chosen);
  if (kept) {
    gop->Blt(gop, saved.data(), BltOperation::BufferToVideo, 0, 0, 0, 0, info->horizontalResolution,
             info->verticalResolution, 0);
  }
  return status;
}

Status EFIAPI PostManager::SwitchToText() {
  PostManager& post = Current();
  PostScreen* screen = post.needs_.screen;
  if (!post.session_.messagesEnabled || !screen || !screen->PostLogoShown() ||
      !LocateProtocol<GraphicsOutputProtocol>()) {
    return EFI_UNSUPPORTED;
  }
  post.LogoDismiss();
  if (PostTextScreen* text = post.needs_.text) {
    text->ScreenCursorToLastRow();
    text->ScreenFlush();
    text->ScreenReinitialize();
  }
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::SetCursorPosition(size_t column, size_t row) {
  PostManager& post = Current();
  if (column >= post.logoState_.columns || row >= post.logoState_.rows) return EFI_UNSUPPORTED;
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  post.needs_.text->PostMessageCursorSet(column, row);
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::GetCursorPosition(size_t* column, size_t* row) {
  PostManager& post = Current();
  if (!column || !row) return EFI_INVALID_PARAMETER;
  size_t storedColumn = 0, storedRow = 0;
  if (post.needs_.text) post.needs_.text->PostMessageCursorGet(storedColumn, storedRow);
  *column = std::min<size_t>(storedColumn, post.logoState_.columns - 1);
  *row = std::min<size_t>(storedRow, post.logoState_.rows - 1);
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::ProgressBarInit(size_t x, size_t y, size_t width, size_t height, size_t step) {
  PostManager& post = Current();
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) return o->progressBarInit(x, y, width, height, step);
  // A bar of steps 0 pixels wide has no number of steps.
  if (step == 0) return EFI_INVALID_PARAMETER;
  PostProgressBar& bar = post.progressBar_;
  bar = {.x = x,
         .y = y,
         .width = width / step * step,
         .height = height,
         .steps = width / step,
         .stepWidth = step,
         .colours = {kProgressBlack, kProgressGrey, kProgressGrey},
         .shown = false,
         .initialised = true};
  if (post.needs_.screen) {
    post.needs_.screen->GopProgressBarSet({.x = static_cast<int64_t>(bar.x),
                                           .y = static_cast<int64_t>(bar.y),
                                           .width = static_cast<int64_t>(bar.width),
                                           .height = static_cast<int64_t>(bar.height),
                                           .background = bar.colours[0],
                                           .frame = bar.colours[1],
                                           .fill = bar.colours[2],
                                           .step = static_cast<int64_t>(bar.stepWidth),
                                           .filled = 0,
                                           .initialised = true});
  }
  return EFI_SUCCESS;
}

void PostManager::PostProgressBarShow() {
  progressBar_.shown = true;
  if (progressBar_.initialised) (void)protocol_.PostProgressBarStep();
}

Status EFIAPI PostManager::ProgressBarStep() {
  PostManager& post = Current();
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) return o->progressBarStep();
  if (!post.progressBar_.initialised || !post.needs_.screen) return EFI_UNSUPPORTED;
  return post.needs_.screen->GopProgressBarStep();
}

uint64_t EFIAPI PostManager::GetStatus(uint64_t, uint64_t, uint64_t, uint64_t) {
  return static_cast<uint64_t>(Current().session_.postState);
}

Status EFIAPI PostManager::InfoBox(const char16_t* title, const char16_t* message, uint32_t timeoutSeconds,
                                   EventHandle* closeEvent) {
  PostManager& post = Current();
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) {
    return o->infoBox(title, message, timeoutSeconds, closeEvent);
  }
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  return post.needs_.text->TextInfoBox(title, message, timeoutSeconds, closeEvent);
}

Status EFIAPI PostManager::SetAttribute(uint8_t attribute) {
  Current().session_.messageAttribute = attribute;
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::ControlPopup(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items,
                                        uint16_t count, uint16_t* selection) {
  PostManager& post = Current();
  if (!gSystem->conOut || post.session_.postState < PostState::HotKeyPhase) return EFI_NOT_READY;
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) {
    return o->controlPopup(hii, title, message, items, count, selection);
  }
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  return post.needs_.text->TextControlPopup(hii, title, message, items, count, selection);
}

Status EFIAPI PostManager::MsgBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend,
                                    uint32_t style, uint8_t type, const uint16_t* buttonIds, uint16_t buttonCount,
                                    const BoxKeyRecord* hotKeys, uint16_t hotKeyCount, uint8_t* button,
                                    BoxKeyRecord* key) {
  PostManager& post = Current();
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) {
    return o->msgBoxEx(title, message, legend, style, type, buttonIds, buttonCount, hotKeys, hotKeyCount, button, key);
  }
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  return post.needs_.text->TextMsgBox(title, message, legend, style, type, buttonIds, buttonCount, hotKeys, hotKeyCount,
                                      button, key);
}

Status EFIAPI PostManager::ProgressBox(uint8_t operation, const char16_t* title, const char16_t* message,
                                       const char16_t* legend, uint64_t percentage, void** box, BoxKeyRecord* key) {
  PostManager& post = Current();
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) {
    return o->progressBox(operation, title, message, legend, percentage, box, key);
  }
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  return post.needs_.text->TextProgressBox(operation, title, message, legend, percentage, box, key);
}

Status EFIAPI PostManager::GetAttribute(uint8_t* attribute) {
  if (!attribute) return EFI_INVALID_PARAMETER;
  *attribute = Current().session_.messageAttribute;
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::InputBox(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                                    InputBoxFilterFunction filter) {
  PostManager& post = Current();
  if (!gSystem->conOut) return EFI_NOT_READY;
  if (PostDisplayOverrideProtocol* o = post.DisplayOverride()) return o->inputBox(hii, title, items, count, filter);
  if (!post.needs_.text) return EFI_UNSUPPORTED;
  return post.needs_.text->TextInputBox(hii, title, items, count, filter);
}

Status EFIAPI PostManager::LogoInvalidate() {
  if (PostScreen* screen = Current().needs_.screen) screen->BgrtMarkNotDisplayed();
  return EFI_SUCCESS;
}
