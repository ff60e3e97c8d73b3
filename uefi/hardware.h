// The one way to the processor's ports, CPUID, model-specific registers and physical memory. Every access asks the
// board's answer protocol first, so that a board can stand in for a device that its machine lacks; what the board
// does not answer goes to the machine: real instructions in the firmware, a programmable fake on the host.
#pragma once

#include <optional>

#include "uefi/guid.h"
#include "uefi/status.h"

enum class PortWidth : uint8_t { Byte = 1, Word = 2, Dword = 4 };

struct CpuidResult {
  uint32_t eax;
  uint32_t ebx;
  uint32_t ecx;
  uint32_t edx;

  constexpr bool operator==(const CpuidResult&) const = default;
};

// What lies under the seam. Each member always answers.
class Machine {
 public:
  virtual uint32_t PortIn(uint16_t port, PortWidth width) = 0;
  virtual void PortOut(uint16_t port, PortWidth width, uint32_t value) = 0;
  virtual CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) = 0;
  virtual uint64_t MsrRead(uint32_t msr) = 0;
  virtual void MsrWrite(uint32_t msr, uint64_t value) = 0;
  virtual void MemoryRead(PhysicalAddress address, MutableBytes out) = 0;
  virtual void MemoryWrite(PhysicalAddress address, Bytes data) = 0;

 protected:
  ~Machine() = default;
};

// The machine of this build. Defined by the firmware runtime (instructions) or the host layer (the fake).
Machine& DefaultMachine();

// Installed by the board, found by every image. Each member gives EFI_UNSUPPORTED for what the board does not
// answer; the access then goes to the machine.
struct HardwareAnswerProtocol {
  static constexpr Guid kGuid = "5B1E0C7A-3D42-4F8E-9A61-7C2D84E0B913"_guid;

  Status(EFIAPI* PortIn)(HardwareAnswerProtocol* self, uint16_t port, PortWidth width, uint32_t* value);
  Status(EFIAPI* PortOut)(HardwareAnswerProtocol* self, uint16_t port, PortWidth width, uint32_t value);
  Status(EFIAPI* Cpuid)(HardwareAnswerProtocol* self, uint32_t leaf, uint32_t subleaf, CpuidResult* result);
  Status(EFIAPI* MsrRead)(HardwareAnswerProtocol* self, uint32_t msr, uint64_t* value);
  Status(EFIAPI* MsrWrite)(HardwareAnswerProtocol* self, uint32_t msr, uint64_t value);
  Status(EFIAPI* MemoryRead)(HardwareAnswerProtocol* self, PhysicalAddress address, size_t size, void* out);
  Status(EFIAPI* MemoryWrite)(HardwareAnswerProtocol* self, PhysicalAddress address, size_t size, const void* data);
};

uint8_t PortIn8(uint16_t port);
uint16_t PortIn16(uint16_t port);
uint32_t PortIn32(uint16_t port);
void PortOut8(uint16_t port, uint8_t value);
void PortOut16(uint16_t port, uint16_t value);
void PortOut32(uint16_t port, uint32_t value);

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf = 0);
uint64_t MsrRead(uint32_t msr);
void MsrWrite(uint32_t msr, uint64_t value);

void PhysicalRead(PhysicalAddress address, MutableBytes out);
void PhysicalWrite(PhysicalAddress address, Bytes data);

template <typename T>
  requires std::is_trivially_copyable_v<T>
T PhysicalReadAs(PhysicalAddress address) {
  T value{};
  PhysicalRead(address, {reinterpret_cast<uint8_t*>(&value), sizeof(T)});
  return value;
}

template <typename T>
  requires std::is_trivially_copyable_v<T>
void PhysicalWriteAs(PhysicalAddress address, const T& value) {
  PhysicalWrite(address, {reinterpret_cast<const uint8_t*>(&value), sizeof(T)});
}

// Forgets the answer protocol found so far, so that the next access looks again. For a host process that starts
// another firmware life.
void HardwareSeamReset();
