// The graphical setup as the driver composes it, with the widget library's real widgets and dialogs: another
// driver's boxes are drawn while setup runs and answer what the user chose, one box inside another included.
#include "builds/graphical_entry.h"

#include <gtest/gtest.h>

#include <functional>

#include "builds/hook_tables.h"
#include "gui/app/application.h"
#include "gui/time/clock.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"

namespace {

// A platform pointer that stays where it is.
class StillPointer {
 public:
  StillPointer() {
    protocol_.Sync = &Quiet;
    protocol_.SetScreenArea = &SetScreenArea;
    protocol_.Resume = &Quiet;
    protocol_.Suspend = &Quiet;
    protocol_.GetPosition = &GetPosition;
    protocol_.SetReportMask = &SetReportMask;
    protocol_.GetState = &GetState;
    protocol_.Release = &Quiet;
    protocol_.SetCursorMode = &SetCursorMode;
    protocol_.InUse = &InUse;
    protocol_.Service = &Quiet;
  }
  OwnPointerProtocol& protocol() { return protocol_; }

 private:
  static Status EFIAPI Quiet(OwnPointerProtocol*) { return EFI_SUCCESS; }
  static Status EFIAPI SetScreenArea(OwnPointerProtocol*, int32_t, int32_t, uint32_t, uint32_t) { return EFI_SUCCESS; }
  static Status EFIAPI GetPosition(OwnPointerProtocol*, int32_t* x, int32_t* y, int32_t* wheel) {
    *x = 0;
    *y = 0;
    *wheel = 0;
    return EFI_SUCCESS;
  }
  static Status EFIAPI SetReportMask(OwnPointerProtocol*, uint32_t) { return EFI_SUCCESS; }
  static Status EFIAPI GetState(OwnPointerProtocol*, PointerButtonCode* code) {
    *code = PointerButtonCode::None;
    return EFI_SUCCESS;
  }
  static Status EFIAPI SetCursorMode(OwnPointerProtocol*, PointerCursorMode) { return EFI_SUCCESS; }
  static Boolean EFIAPI InUse(OwnPointerProtocol*) { return false; }
  OwnPointerProtocol protocol_{};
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

// Acts once on each turn of whichever modal loop runs.
class ModalTurns final : public PeriodicTimer {
 public:
  void OnTick() override {
    if (next < steps.size()) steps[next++]();
  }
  std::vector<std::function<void()>> steps;
  size_t next = 0;
};

class GraphicalEntryTest : public testing::Test {
 protected:
  GraphicalEntryTest() {
    ClockUseSource(nullptr);
    HostConsoles::Of(firmware_).Unplug(Console::Display);
    GuiAppGet().SetDeferredPageShow(&turns_);
    GuiAppGet().AddPeriodicTimer(modal_, 0);
    pointerProtocol_ = *InstalledProtocol::Install(pointer_.protocol());
    post_.PostMsgBox = &TextMsgBox;
    postProtocol_ = *InstalledProtocol::Install(post_);
  }
  ~GraphicalEntryTest() override {
    GuiAppGet().ForgetPeriodicTimer(modal_);
    GuiAppGet().SetDeferredPageShow(nullptr);
  }

  static Status EFIAPI TextMsgBox(const char16_t*, const char16_t*, uint8_t, uint8_t*) { return EFI_UNSUPPORTED; }

  // The pixels of the screen that are neither black nor the colour of the screen before setup.
  size_t Drawn() {
    size_t count = 0;
    for (const BltPixel& pixel : display_.Capture().pixels) count += pixel.blue || pixel.green || pixel.red;
    return count;
  }

  HostFirmware firmware_;
  BuildConfiguration build_{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine_{nullptr, build_};
  HostGraphics display_{HostGraphics::kMachineModes};
  StillPointer pointer_;
  InstalledProtocol pointerProtocol_;
  PostManagerProtocol post_{};
  InstalledProtocol postProtocol_;
  Turns turns_;
  ModalTurns modal_;
  GraphicalSetup setup_{engine_};
};

TEST_F(GraphicalEntryTest, AMessageBoxIsDrawnWhileSetupRunsAndGivesTheButtonChosen) {
  size_t drawnUnderBox = 0;
  turns_.steps = {[&] {
    modal_.next = 0;
    modal_.steps = {[] {},
                    [&] {
                      drawnUnderBox = Drawn();
                      setup_.Dialogs().ModalQuit();
                    }};
    uint8_t chosen = 0xFF;
    EXPECT_EQ(post_.PostMsgBox(u"Fan header check", u"The CPU fan header reads no speed.", 2, &chosen), EFI_SUCCESS);
    EXPECT_EQ(chosen, 1u);
  }};
  ASSERT_EQ(setup_.Setup().GuiSetupStart(), EFI_SUCCESS);
  EXPECT_GT(drawnUnderBox, 10000u);
}

}  // namespace
