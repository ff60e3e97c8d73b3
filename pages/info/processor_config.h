// The processor's PCI express configuration space, where the board information reads its bridges and memory
// controllers: one 4 KiB window a function, bus by bus.
#pragma once

#include <cstdint>

#include "uefi/hardware.h"

inline constexpr PhysicalAddress kProcessorConfigSpace = 0xF800'0000;

// Where the bus, device and function numbers sit in a register's offset.
inline constexpr uint32_t kConfigBusShift = 20;
inline constexpr uint32_t kConfigDeviceShift = 15;
inline constexpr uint32_t kConfigFunctionShift = 12;

// The offset of a register in the configuration space.
constexpr uint32_t ProcessorConfigOffset(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg) {
  return bus << kConfigBusShift | device << kConfigDeviceShift | function << kConfigFunctionShift | reg;
}

template <typename T>
T ProcessorConfigRead(uint32_t offset) {
  return PhysicalReadAs<T>(kProcessorConfigSpace + offset);
}

template <typename T>
void ProcessorConfigWrite(uint32_t offset, T value) {
  PhysicalWriteAs<T>(kProcessorConfigSpace + offset, value);
}
