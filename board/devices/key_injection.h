// A board-internal way for another of the board's drivers (the on-screen keypad) to type: its strokes come out of
// the key-code protocol ahead of the keyboard's, as if they had been struck.
#pragma once

#include "protocols/key_code.h"

struct BoardKeyInjectionProtocol {
  static constexpr Guid kGuid = "5E0B7A43-2C9D-4F16-8A3E-D71B64C0F925"_guid;

  // EFI_OUT_OF_RESOURCES while the queue is full.
  Status(EFIAPI* Type)(BoardKeyInjectionProtocol* self, const KeyCodeData* key);
};
