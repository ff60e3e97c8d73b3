// The platform pointer for the keypad's tests: a position in screen pixels and a button code that a test sets.
#pragma once

#include "protocols/own_pointer.h"

class PlacedPointer {
 public:
  PlacedPointer() {
    protocol_.Sync = &Sync;
    protocol_.GetPosition = &GetPosition;
    protocol_.GetState = &GetState;
    protocol_.owner = this;
  }
  PlacedPointer(const PlacedPointer&) = delete;
  OwnPointerProtocol& protocol() { return protocol_; }

  int32_t x = 0;
  int32_t y = 0;
  PointerButtonCode code = PointerButtonCode::None;

 private:
  struct Protocol : OwnPointerProtocol {
    PlacedPointer* owner;
  };
  static PlacedPointer& Of(OwnPointerProtocol* self) { return *static_cast<Protocol*>(self)->owner; }
  static Status EFIAPI Sync(OwnPointerProtocol*) { return EFI_SUCCESS; }
  static Status EFIAPI GetPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel) {
    *x = Of(self).x;
    *y = Of(self).y;
    *wheel = 0;
    return EFI_SUCCESS;
  }
  static Status EFIAPI GetState(OwnPointerProtocol* self, PointerButtonCode* code) {
    *code = Of(self).code;
    return EFI_SUCCESS;
  }
  Protocol protocol_{};
};
