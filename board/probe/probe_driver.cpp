// The probe: a test driver of the board volume that shows that the machine can do what the setup needs. Dispatched
// from the volume, it reads its pictures and fonts from sections of its own file and registers its own package list
// with the HII database, reading its greetings back through HII String in all nine languages. It watches for the
// consoles as the setup engine does (and moves the console-in handle as the engine does); once they are there, it
// draws its screen through Cairo onto the Graphics Output protocol. When the machine has nothing to boot, the
// loader hands it the input: it checks the library guard with 300 frames drawn under a timer that also draws, then
// logs and shows every key and pointer change until Escape.

#include <optional>

#include "board/probe/canvas.h"
#include "board/probe/input_labels.h"
#include "board/probe/probe.h"
#include "board/probe/probe_protocol.h"
#include "protocols/console_control.h"
#include "protocols/key_code.h"
#include "protocols/own_pointer.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/graphics_output.h"
#include "uefi/handles.h"
#include "uefi/hii_database.h"
#include "uefi/simple_text_output.h"
#include "uefi/text.h"

namespace {

constexpr Duration kPollPeriod = Milliseconds(10);
// A periodic timer with no period fires at every tick of the firmware's clock.
constexpr Duration kEveryTick{0};
constexpr size_t kGuardFrames = 300;
// What the guard check's timer draws: a small counter, so that each of its turns ends well within a tick.
constexpr uint32_t kCounterWidth = 96;
constexpr uint32_t kCounterHeight = 32;

// The consoles that the probe waits for, as bits of its arrival mask.
constexpr uint32_t kGraphicsOutputArrived = 0x1;
constexpr uint32_t kConsoleControlArrived = 0x2;
constexpr uint32_t kTextInputArrived = 0x4;
constexpr uint32_t kTextOutputArrived = 0x8;
constexpr uint32_t kPointerArrived = 0x10;
// The screen starts with these; the pointer may come later.
constexpr uint32_t kConsolesForScreen =
    kGraphicsOutputArrived | kConsoleControlArrived | kTextInputArrived | kTextOutputArrived;

struct ConsoleWatch {
  Guid protocol;
  uint32_t bit;
  bool needsDevicePath;
  Event event;
};

class Probe {
 public:
  Status Start(Handle image);

 private:
  struct Instance {
    BoardProbeProtocol protocol;
    Probe* owner;
  };

  static Status EFIAPI RunEntry(BoardProbeProtocol* self) { return reinterpret_cast<Instance*>(self)->owner->Run(); }

  Status LoadResources(Handle image);
  Status LoadStrings(Handle image);
  Status WatchConsoles();
  void OnArrival(ConsoleWatch& watch);
  void TakeConsole(uint32_t bit, void* interface);
  void StartScreen();
  void AimPointer();
  Status Run();
  void GuardCheck();
  void FollowInput();
  // Draws the scene and puts it on the screen; returns the frame's checksum.
  uint32_t Show();

  Instance instance_{};
  InstalledProtocol installed_;
  std::vector<ConsoleWatch> watches_;
  uint32_t arrived_ = 0;
  bool started_ = false;
  GraphicsOutputProtocol* screen_ = nullptr;
  ConsoleControlProtocol* consoleControl_ = nullptr;
  OwnPointerProtocol* pointer_ = nullptr;
  std::optional<ProbeResources> resources_;
  std::unique_ptr<ProbeAssets> assets_;
  std::unique_ptr<ProbeCanvas> canvas_;
  ProbeScene scene_;
};

Status Probe::Start(Handle image) {
  DebugPrint("probe: dispatched from the board volume");
  TRY(LoadResources(image));
  TRY(LoadStrings(image));
  instance_ = {.protocol = {.Run = RunEntry}, .owner = this};
  installed_ = TRY(InstalledProtocol::Install(instance_.protocol));
  return WatchConsoles();
}

Status Probe::LoadResources(Handle image) {
  const Result<std::vector<OwnSection>> sections = OwnFreeformSections(image);
  if (!sections) {
    DebugPrint("probe: cannot read the sections of its own file: %r", sections.status());
    return sections.status();
  }
  size_t bytes = 0;
  for (const OwnSection& section : *sections) bytes += section.body.size();
  DebugPrint("probe: read %u sections of its own file, %u bytes", sections->size(), bytes);
  Result<ProbeResources> resources = ProbeResourcesFrom(*sections);
  if (!resources) {
    DebugPrint("probe: its file lacks a picture or a font: %r", resources.status());
    return resources.status();
  }
  resources_ = std::move(*resources);
  return EFI_SUCCESS;
}

Status Probe::LoadStrings(Handle image) {
  const auto* packages = ProtocolOn<const HiiPackageListHeader>(image, HiiPackageListProtocol::kGuid);
  auto* database = LocateProtocol<HiiDatabaseProtocol>();
  auto* strings = LocateProtocol<HiiStringProtocol>();
  if (!packages || !database || !strings) {
    DebugPrint("probe: package list %u, HII Database %u, HII String %u", packages != nullptr, database != nullptr,
               strings != nullptr);
    return EFI_NOT_FOUND;
  }
  HiiHandle handle = nullptr;
  const Status added = database->NewPackageList(database, packages, nullptr, &handle);
  if (Failed(added)) {
    DebugPrint("probe: the HII database refused its package list: %r", added);
    return added;
  }
  DebugPrint("probe: registered its package list %g of %u bytes", packages->packageListGuid, packages->packageLength);
  const Result<std::vector<ProbeGreeting>> greetings = ProbeGreetingsRead(*strings, handle);
  if (!greetings) {
    DebugPrint("probe: cannot read its strings back: %r", greetings.status());
    return greetings.status();
  }
  for (size_t i = 0; i < greetings->size(); ++i) {
    const ProbeGreeting& greeting = (*greetings)[i];
    DebugPrint("probe: string in %a: %a, %a", kProbeLanguages[i], ToUtf8(greeting.language), ToUtf8(greeting.text));
  }
  scene_.greetings = *greetings;
  return EFI_SUCCESS;
}

Status Probe::WatchConsoles() {
  const struct {
    Guid protocol;
    uint32_t bit;
    bool needsDevicePath;
  } kWatched[] = {
      {GraphicsOutputProtocol::kGuid, kGraphicsOutputArrived, true},
      {ConsoleControlProtocol::kGuid, kConsoleControlArrived, false},
      {SimpleTextInputProtocol::kGuid, kTextInputArrived, false},
      {SimpleTextOutputProtocol::kGuid, kTextOutputArrived, false},
      {OwnPointerProtocol::kGuid, kPointerArrived, false},
  };
  // Each watch stays where it is: its event's handler refers to it.
  watches_.reserve(std::size(kWatched));
  for (const auto& watched : kWatched) {
    watches_.push_back({watched.protocol, watched.bit, watched.needsDevicePath, {}});
  }
  for (ConsoleWatch& watch : watches_) {
    watch.event = TRY(Event::OnProtocol(watch.protocol, Tpl::Callback, [this, &watch] { OnArrival(watch); }));
    // For the instances that are there already.
    watch.event.Signal();
  }
  return EFI_SUCCESS;
}

void Probe::OnArrival(ConsoleWatch& watch) {
  while (Handle handle = watch.event.NextNewHandle()) {
    if (watch.needsDevicePath && !HandleHas(handle, DevicePath::kGuid)) continue;
    void* interface = nullptr;
    if (Failed(gBoot->HandleProtocol(handle, &watch.protocol, &interface))) continue;
    // Only the first instance of each console counts.
    if (arrived_ & watch.bit) return;
    if (watch.bit == kTextInputArrived) {
      if (!gSystem->conIn) continue;
      // As the setup engine does: it reads its keys through the key-code protocol on the console-in handle, which
      // the board installs on the console-out handle as well.
      gSystem->consoleInHandle = gSystem->consoleOutHandle;
      TableChecksumUpdate(gSystem->header);
    }
    arrived_ |= watch.bit;
    TakeConsole(watch.bit, interface);
    if ((arrived_ & kConsolesForScreen) == kConsolesForScreen && gSystem->conIn && !started_) {
      started_ = true;
      StartScreen();
    }
    return;
  }
}

void Probe::TakeConsole(uint32_t bit, void* interface) {
  if (bit == kGraphicsOutputArrived) screen_ = static_cast<GraphicsOutputProtocol*>(interface);
  if (bit == kConsoleControlArrived) consoleControl_ = static_cast<ConsoleControlProtocol*>(interface);
  if (bit == kPointerArrived) {
    pointer_ = static_cast<OwnPointerProtocol*>(interface);
    if (canvas_) AimPointer();
  }
}

void Probe::StartScreen() {
  const GraphicsModeInformation& mode = *screen_->mode->info;
  Result<std::unique_ptr<ProbeAssets>> assets = ProbeAssets::Load(*std::move(resources_));
  resources_.reset();
  if (!assets) {
    DebugPrint("probe: cannot decode its fonts and pictures: %r", assets.status());
    return;
  }
  assets_ = std::move(*assets);
  Result<std::unique_ptr<ProbeCanvas>> canvas =
      ProbeCanvas::Create(*assets_, mode.horizontalResolution, mode.verticalResolution);
  if (!canvas) {
    DebugPrint("probe: cannot make a canvas of %ux%u: %r", mode.horizontalResolution, mode.verticalResolution,
               canvas.status());
    return;
  }
  canvas_ = std::move(*canvas);
  consoleControl_->SetMode(consoleControl_, ConsoleScreenMode::Graphics);
  if (pointer_) AimPointer();
  DebugPrint("probe: the consoles are there; drawing on %ux%u", canvas_->Width(), canvas_->Height());
  DebugPrint("probe: frame checksum %08x", Show());
}

void Probe::AimPointer() {
  pointer_->SetScreenArea(pointer_, 0, 0, canvas_->Width(), canvas_->Height());
  pointer_->SetReportMask(pointer_, kPointerReportPosition | kPointerReportButtons);
  pointer_->SetCursorMode(pointer_, PointerCursorMode::Visible);
}

uint32_t Probe::Show() {
  canvas_->Draw(scene_);
  const std::span<const uint32_t> pixels = canvas_->Pixels();
  // The canvas's pixels are laid out as the block transfer takes them; the transfer only reads them.
  screen_->Blt(screen_, reinterpret_cast<BltPixel*>(const_cast<uint32_t*>(pixels.data())), BltOperation::BufferToVideo,
               0, 0, 0, 0, canvas_->Width(), canvas_->Height(), 0);
  return PixelChecksum(pixels);
}

Status Probe::Run() {
  if (!canvas_) {
    DebugPrint("probe: asked to run before its screen is drawn");
    return EFI_NOT_READY;
  }
  GuardCheck();
  FollowInput();
  return EFI_SUCCESS;
}

// The same frame, drawn again and again while a timer's handler draws too at every tick. The guard keeps the
// handler out of the libraries while the frame is drawn: were it let in, it would scribble over the libraries'
// state and the frames would differ, or worse.
void Probe::GuardCheck() {
  Result<std::unique_ptr<ProbeCanvas>> counter = ProbeCanvas::Create(*assets_, kCounterWidth, kCounterHeight);
  if (!counter) {
    DebugPrint("probe: guard check: no canvas for the timer: %r", counter.status());
    return;
  }
  uint32_t timerDraws = 0;
  ProbeCanvas& timerCanvas = **counter;
  Result<Event> timer = Event::Timer(Tpl::Callback, [&] { timerCanvas.DrawCounter(++timerDraws); });
  const Status started = timer ? timer->StartPeriodic(kEveryTick) : timer.status();
  if (Failed(started)) {
    DebugPrint("probe: guard check: no timer: %r", started);
    return;
  }
  FrameTally tally;
  for (size_t frame = 0; frame < kGuardFrames; ++frame) {
    const uint32_t checksum = Show();
    tally.Add(checksum);
    if (checksum != tally.first()) DebugPrint("probe: guard check: frame %u has checksum %08x", frame, checksum);
  }
  timer->Close();
  DebugPrint("probe: guard check: %u frames, %u drawn by the timer between them, checksum %08x: %a", tally.frames(),
             timerDraws, tally.first(),
             tally.identical() ? "identical" : StrFormat("%u frames differ", tally.differing()));
}

void Probe::FollowInput() {
  auto* keys = ProtocolOn<KeyCodeProtocol>(gSystem->consoleInHandle);
  DebugPrint("probe: ready for keys (key code %u) and the pointer (%u); Escape ends", keys != nullptr,
             pointer_ != nullptr);
  bool havePosition = false;
  int32_t lastX = 0;
  int32_t lastY = 0;
  int32_t lastWheel = 0;
  PointerButtonCode lastCode = PointerButtonCode::None;
  for (;;) {
    bool changed = false;
    KeyCodeData key{};
    while (keys && Succeeded(keys->ReadKey(keys, &key))) {
      DebugPrint("probe: key scan %x char %x shift %x position %u", key.key.scanCode, key.key.unicodeChar,
                 key.keyState.keyShiftState, key.position);
      if (key.key.scanCode == ScanCode::Escape) {
        DebugPrint("probe: done; the loader goes on");
        return;
      }
      scene_.lastKey = KeyLabel(key);
      changed = true;
    }
    if (pointer_) {
      pointer_->Sync(pointer_);
      int32_t x = 0;
      int32_t y = 0;
      int32_t wheel = 0;
      PointerButtonCode code = PointerButtonCode::None;
      pointer_->GetPosition(pointer_, &x, &y, &wheel);
      pointer_->GetState(pointer_, &code);
      // The first reading is where the pointer rests; only what changes after it is news.
      if (havePosition && (x != lastX || y != lastY || wheel != lastWheel || code != lastCode)) {
        DebugPrint("probe: pointer %d %d code %u wheel %d", x, y, code, wheel);
        scene_.pointerSeen = true;
        scene_.pointerX = x;
        scene_.pointerY = y;
        if (code != PointerButtonCode::None) scene_.pointerButton = PointerButtonLabel(code);
        changed = true;
      }
      havePosition = true;
      lastX = x;
      lastY = y;
      lastWheel = wheel;
      lastCode = code;
      pointer_->Service(pointer_);
    }
    if (changed) Show();
    Stall(kPollPeriod);
  }
}

}  // namespace

Status ProbeDriverEntry(Handle image, SystemTable* system) {
  SystemTableAttach(system);
  // The driver stays resident for the rest of boot services, and its events and protocol with it.
  static Probe probe;
  return probe.Start(image);
}
