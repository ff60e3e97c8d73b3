// What the tests of the graphical setup's entry share: a platform pointer that a test moves and presses, and the
// main loop's turns, each running a step of the test.
#pragma once

#include <functional>
#include <vector>

#include "gui/app/application.h"
#include "protocols/own_pointer.h"

namespace setup_fixture {

// A platform pointer whose position and button a test sets, counting the calls that the entry makes of it.
class FakePointer {
 public:
  FakePointer() {
    protocol_.Sync = &Quiet;
    protocol_.SetScreenArea = &SetScreenArea;
    protocol_.Resume = &Quiet;
    protocol_.Suspend = &Quiet;
    protocol_.GetPosition = &GetPosition;
    protocol_.SetReportMask = &SetReportMask;
    protocol_.GetState = &GetState;
    protocol_.Release = &Release;
    protocol_.SetCursorMode = &SetCursorMode;
    protocol_.InUse = &InUse;
    protocol_.Service = &Quiet;
    protocol_.owner = this;
  }
  OwnPointerProtocol& protocol() { return protocol_; }

  struct Area {
    int32_t left, top, width, height;
    bool operator==(const Area&) const = default;
  };
  int32_t x = 0;
  int32_t y = 0;
  PointerButtonCode button = PointerButtonCode::None;
  Area area{};
  uint32_t mask = 0;
  PointerCursorMode cursor = PointerCursorMode::Hidden;
  int releases = 0;

 private:
  struct Protocol : OwnPointerProtocol {
    FakePointer* owner;
  };
  static FakePointer& Of(OwnPointerProtocol* self) { return *static_cast<Protocol*>(self)->owner; }
  static Status EFIAPI Quiet(OwnPointerProtocol*) { return EFI_SUCCESS; }
  static Status EFIAPI SetScreenArea(OwnPointerProtocol* self, int32_t left, int32_t top, uint32_t width,
                                     uint32_t height) {
    Of(self).area = {left, top, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return EFI_SUCCESS;
  }
  static Status EFIAPI GetPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel) {
    *x = Of(self).x;
    *y = Of(self).y;
    *wheel = 0;
    return EFI_SUCCESS;
  }
  static Status EFIAPI SetReportMask(OwnPointerProtocol* self, uint32_t mask) {
    Of(self).mask = mask;
    return EFI_SUCCESS;
  }
  static Status EFIAPI GetState(OwnPointerProtocol* self, PointerButtonCode* code) {
    *code = Of(self).button;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Release(OwnPointerProtocol* self) {
    ++Of(self).releases;
    return EFI_SUCCESS;
  }
  static Status EFIAPI SetCursorMode(OwnPointerProtocol* self, PointerCursorMode mode) {
    Of(self).cursor = mode;
    return EFI_SUCCESS;
  }
  static Boolean EFIAPI InUse(OwnPointerProtocol*) { return false; }
  Protocol protocol_{};
};

// Runs a step on each turn of the main loop and ends it after the last one.
class Turns final : public DeferredPageShow {
 public:
  void RunIfRequested() override {
    if (next < steps.size()) steps[next++]();
    if (next == steps.size()) GuiAppGet().Quit();
  }
  std::vector<std::function<void()>> steps;
  size_t next = 0;
};

}  // namespace setup_fixture
