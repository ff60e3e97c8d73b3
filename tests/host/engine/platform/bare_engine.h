// An engine that has not started, with an empty hook table, for the hooks that reach it only for its units.
#pragma once

#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"

struct BareEngine {
  explicit BareEngine(HostFirmware& firmware)
      : image(firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; }).image) {}
  BareEngine(const BareEngine&) = delete;

  HookTable table;
  BuildConfiguration build{.name = "test", .hooks = &table};
  // The parent of the images that the hooks load.
  Handle image;
  SetupEngine engine{image, build};
};
