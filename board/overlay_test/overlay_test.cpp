// A test application of the machine tests: it hosts the graphics overlay component as the graphical setup does, but
// on the bare screen. It registers the screen with the component, asks for the numeric pad and shows it, hands the
// component the pointer while the pointer is over its picture, and logs every key that reaches the key-code protocol
// until Enter.
#include "protocols/gop_overlay.h"
#include "protocols/key_code.h"
#include "uefi/debug.h"
#include "uefi/handles.h"

namespace board {

namespace {

constexpr size_t kPollMicroseconds = 10'000;
constexpr BltPixel kBlack{};

struct Window {
  int32_t left = 0;
  int32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  bool Contains(int32_t x, int32_t y) const {
    return x > left && x < left + static_cast<int64_t>(width) && y > top && y < top + static_cast<int64_t>(height);
  }
};

}  // namespace

Status OverlayTestMain(Handle, SystemTable* system) {
  SystemTableAttach(system);
  auto* overlay = LocateProtocol<GopOverlayProtocol>();
  auto* screen = ProtocolOn<GraphicsOutputProtocol>(gSystem->consoleOutHandle);
  if (!screen) screen = LocateProtocol<GraphicsOutputProtocol>();
  auto* pointer = LocateProtocol<OwnPointerProtocol>();
  auto* keys = LocateProtocol<KeyCodeProtocol>();
  if (!overlay || !screen || !pointer || !keys) {
    DebugPrint("overlay test: missing the overlay %u, the screen %u, the pointer %u or the keys %u", overlay != nullptr,
               screen != nullptr, pointer != nullptr, keys != nullptr);
    return EFI_NOT_FOUND;
  }
  const uint32_t width = screen->mode->info->horizontalResolution;
  const uint32_t height = screen->mode->info->verticalResolution;
  BltPixel black = kBlack;
  screen->Blt(screen, &black, BltOperation::VideoFill, 0, 0, 0, 0, width, height, 0);
  pointer->SetScreenArea(pointer, 0, 0, width, height);
  pointer->SetReportMask(pointer, kPointerReportPosition | kPointerReportButtons);
  pointer->SetCursorMode(pointer, PointerCursorMode::Visible);

  overlay->SetPointer(overlay, nullptr);
  overlay->RegisterGraphicsOutput(overlay, screen, 1);
  overlay->Start(overlay);
  overlay->SetMode(overlay, OverlayMode::Digits);
  overlay->Show(overlay);
  Window window;
  overlay->GetPosition(overlay, 0, &window.top, &window.left);
  overlay->GetSize(overlay, &window.width, &window.height);
  DebugPrint("overlay test: keypad shown at %d, %d, %u x %u", window.left, window.top, window.width, window.height);

  for (;;) {
    pointer->Sync(pointer);
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    const bool over = Succeeded(pointer->GetPosition(pointer, &x, &y, &wheel)) && window.Contains(x, y);
    overlay->SetPointer(overlay, over ? pointer : nullptr);
    KeyCodeData key{};
    if (Succeeded(keys->ReadKey(keys, &key))) {
      DebugPrint("overlay test: key char %x position %u", key.key.unicodeChar, static_cast<uint32_t>(key.position));
      if (key.key.unicodeChar == u'\r') break;
    }
    gBoot->Stall(kPollMicroseconds);
  }

  overlay->Hide(overlay);
  overlay->Unregister(overlay);
  overlay->RegisterGraphicsOutput(overlay, nullptr, 0);
  DebugPrint("overlay test: done");
  return EFI_SUCCESS;
}

}  // namespace board
