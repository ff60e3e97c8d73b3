// A board check for the machine tests: starts the board driver's services, connects the devices and then logs every
// key that arrives through the key-code protocol, read on the console-out handle as the setup engine reads it once it
// has moved the console-in handle, and every pointer change through the pointer protocol. Ends on Escape.

#include "protocols/key_code.h"
#include "protocols/own_pointer.h"
#include "uefi/debug.h"
#include "uefi/event.h"
#include "uefi/handles.h"

Status BoardDriverEntry(Handle image, SystemTable* system);

namespace {

constexpr uint32_t kScreenWidth = 1024;
constexpr uint32_t kScreenHeight = 768;
constexpr Duration kPollPeriod = Milliseconds(10);

void ConnectEverything() {
  for (Handle handle : AllHandles()) gBoot->ConnectController(handle, nullptr, nullptr, true);
}

}  // namespace

Status InputProbeMain(Handle image, SystemTable* system) {
  gBoot->SetWatchdogTimer(0, 0, 0, nullptr);
  ConnectEverything();
  TRY(BoardDriverEntry(image, system));
  ConnectEverything();

  gSystem->consoleInHandle = gSystem->consoleOutHandle;
  auto* keys = ProtocolOn<KeyCodeProtocol>(gSystem->consoleInHandle);
  auto* pointer = LocateProtocol<OwnPointerProtocol>();
  if (!keys || !pointer) {
    DebugPrint("probe: key code %u, pointer %u", keys != nullptr, pointer != nullptr);
    return EFI_NOT_FOUND;
  }
  pointer->SetScreenArea(pointer, 0, 0, kScreenWidth, kScreenHeight);
  pointer->SetReportMask(pointer, kPointerReportPosition | kPointerReportButtons);
  pointer->SetCursorMode(pointer, PointerCursorMode::Visible);
  DebugPrint("probe: ready");

  int32_t lastX = -1;
  int32_t lastY = -1;
  PointerButtonCode lastCode = PointerButtonCode::None;
  for (;;) {
    KeyCodeData key{};
    if (Succeeded(keys->ReadKey(keys, &key))) {
      DebugPrint("probe: key scan %x char %x position %u", key.key.scanCode, key.key.unicodeChar, key.position);
      if (key.key.scanCode == ScanCode::Escape) break;
    }
    pointer->Sync(pointer);
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    PointerButtonCode code{};
    pointer->GetPosition(pointer, &x, &y, &wheel);
    pointer->GetState(pointer, &code);
    if (x != lastX || y != lastY || code != lastCode) {
      DebugPrint("probe: pointer %d %d code %u wheel %d", x, y, code, wheel);
      lastX = x;
      lastY = y;
      lastCode = code;
    }
    pointer->Service(pointer);
    Stall(kPollPeriod);
  }
  DebugPrint("probe: done");
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
