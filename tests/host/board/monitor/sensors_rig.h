// The board's sensors started in a host firmware life, with the board's answers behind the hardware seam.
#pragma once

#include <memory>

#include "board/monitor/board_sensors.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"

struct SensorsRig {
  HardwareAnswers hardware;
  InstalledProtocol answers = *InstalledProtocol::Install(hardware.protocol());
  // The seam looks for the answers afresh in each firmware life of the process.
  struct SeamReset {
    SeamReset() { HardwareSeamReset(); }
    ~SeamReset() { HardwareSeamReset(); }
  } seam;
  std::unique_ptr<BoardSensors> sensors = *BoardSensors::Start(hardware);
};
