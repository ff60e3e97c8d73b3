// Programming one fan's curve into the hardware-monitor chip (protocols/monitor_chip_registers.h): from a profile
// curve on two or three points, from the Manual curve, or at full speed.
#pragma once

#include <cstdint>

#include "protocols/board_info.h"
#include "widgets/charts/fan_curve_block.h"

// The chip's fans, by their number on the chip: 1 the processor fan, 2 and 3 the chassis fans.
enum class ChipFan : uint8_t { Cpu = 1, Chassis1 = 2, Chassis2 = 3 };

// The steepest slope the chip takes; also what a segment without width gets.
inline constexpr uint8_t kFanSteepestSlope = 0x7F;

// The slope from one point to the next, `dy` duty steps over `dx` degrees, in the chip's eighths.
int FanSlope(int dy, int dx);

// The four ways of programming a fan; each is a fixed sequence of register reads and writes.
void FanRegsFullSpeed(MonitorChipAccessProtocol& chip, ChipFan fan);
void FanRegsTwoPoint(MonitorChipAccessProtocol& chip, ChipFan fan, uint8_t t0, uint8_t t1, uint8_t d0);
void FanRegsThreePoint(MonitorChipAccessProtocol& chip, ChipFan fan, uint8_t t0, uint8_t t1, uint8_t t2, uint8_t d0,
                       uint8_t d1);
// The Manual curve's three inner points (x1, y1) to (x3, y3). The start control register is the caller's.
void FanRegsManual(MonitorChipAccessProtocol& chip, ChipFan fan, uint8_t y3, uint8_t x3, uint8_t y2, uint8_t x2,
                   uint8_t y1, uint8_t x1);

// Programs `fan` for `mode` from the curves of `block`: a profile mode by its curve (three points when the block's
// variant is PWM, else two), Manual by the Manual curve, Full Speed at full duty. With `fanOff` a chassis fan in
// Manual mode stands still below the curve's first inner temperature. Other modes write nothing.
void FanProgram(MonitorChipAccessProtocol& chip, ChipFan fan, const FanCurveBlock& block, FanMode mode,
                bool fanOff = false);
