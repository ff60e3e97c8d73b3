// The graphics overlay protocol: another firmware component that draws its own picture, with its own pointer
// handling, inside a window of the graphical setup (an on-screen keypad, say). The setup hands it a Graphics Output
// interface whose Blt lands in that window, and a copy of the platform pointer that reports only inside it.
#pragma once

#include "protocols/own_pointer.h"
#include "uefi/graphics_output.h"

// The input modes that the setup's callers pass: off, and the two that an edit box asks for: digits for a decimal
// number, the full keys for text and for a hexadecimal number.
enum class OverlayMode : uint32_t { Off = 0, Digits = 1, Keys = 3 };

struct GopOverlayProtocol {
  static constexpr Guid kGuid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;

  Status(EFIAPI* Start)(GopOverlayProtocol* self);
  Status(EFIAPI* Show)(GopOverlayProtocol* self);
  Status(EFIAPI* SetMode)(GopOverlayProtocol* self, OverlayMode mode);
  Status(EFIAPI* GetSize)(GopOverlayProtocol* self, uint32_t* width, uint32_t* height);
  Status(EFIAPI* Hide)(GopOverlayProtocol* self);
  // `index` is 0: the component's one picture.
  Status(EFIAPI* GetPosition)(GopOverlayProtocol* self, uint32_t index, int32_t* top, int32_t* left);
  // Where the picture lies now that the window was dragged.
  Status(EFIAPI* SetPosition)(GopOverlayProtocol* self, uint32_t index, int32_t top, int32_t left);
  // The pointer that the component reads, or null while the pointer is not its own.
  Status(EFIAPI* SetPointer)(GopOverlayProtocol* self, OwnPointerProtocol* pointer);
  // Fills `size` bytes, width x height x 4, with the component's current picture.
  Status(EFIAPI* Render)(GopOverlayProtocol* self, BltPixel* buffer, size_t size);
  void* reserved48;
  void* reserved50;
  void* reserved58;
  // Whether the component's picture is shown.
  Boolean shown;
  Status(EFIAPI* Unregister)(GopOverlayProtocol* self);
  // `on` 1 registers `gop` as the component's screen; 0 with null removes it.
  Status(EFIAPI* RegisterGraphicsOutput)(GopOverlayProtocol* self, GraphicsOutputProtocol* gop, uint32_t on);
};
static_assert(offsetof(GopOverlayProtocol, Hide) == 0x20 && offsetof(GopOverlayProtocol, shown) == 0x60);
static_assert(offsetof(GopOverlayProtocol, Unregister) == 0x68 &&
              offsetof(GopOverlayProtocol, RegisterGraphicsOutput) == 0x70);
