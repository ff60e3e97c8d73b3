// The board's side of the hardware seam: the devices that the board stands in for, asked in the order they were
// added, before any access reaches the machine.
#pragma once

#include <optional>
#include <vector>

#include "uefi/hardware.h"

// A device of the board. Each member answers only for what is the device's; the defaults answer nothing.
class BoardDevice {
 public:
  virtual std::optional<uint32_t> PortIn(uint16_t, PortWidth) { return std::nullopt; }
  virtual bool PortOut(uint16_t, PortWidth, uint32_t) { return false; }
  virtual std::optional<CpuidResult> Cpuid(uint32_t, uint32_t) { return std::nullopt; }
  virtual std::optional<uint64_t> MsrRead(uint32_t) { return std::nullopt; }
  virtual bool MsrWrite(uint32_t, uint64_t) { return false; }
  virtual bool MemoryRead(PhysicalAddress, MutableBytes) { return false; }
  virtual bool MemoryWrite(PhysicalAddress, Bytes) { return false; }

 protected:
  ~BoardDevice() = default;
};

class HardwareAnswers {
 public:
  HardwareAnswers();
  HardwareAnswers(const HardwareAnswers&) = delete;

  // The device must outlive the answers.
  void Add(BoardDevice& device) { devices_.push_back(&device); }
  // For a device that goes before the answers do.
  void Remove(BoardDevice& device) { std::erase(devices_, &device); }

  HardwareAnswerProtocol& protocol() { return instance_.protocol; }

 private:
  struct Instance {
    HardwareAnswerProtocol protocol;
    HardwareAnswers* owner;
  };

  static HardwareAnswers& Of(HardwareAnswerProtocol* self) { return *reinterpret_cast<Instance*>(self)->owner; }

  static Status EFIAPI PortIn(HardwareAnswerProtocol* self, uint16_t port, PortWidth width, uint32_t* value);
  static Status EFIAPI PortOut(HardwareAnswerProtocol* self, uint16_t port, PortWidth width, uint32_t value);
  static Status EFIAPI Cpuid(HardwareAnswerProtocol* self, uint32_t leaf, uint32_t subleaf, CpuidResult* result);
  static Status EFIAPI MsrRead(HardwareAnswerProtocol* self, uint32_t msr, uint64_t* value);
  static Status EFIAPI MsrWrite(HardwareAnswerProtocol* self, uint32_t msr, uint64_t value);
  static Status EFIAPI MemoryRead(HardwareAnswerProtocol* self, PhysicalAddress address, size_t size, void* out);
  static Status EFIAPI MemoryWrite(HardwareAnswerProtocol* self, PhysicalAddress address, size_t size,
                                   const void* data);

  Instance instance_;
  std::vector<BoardDevice*> devices_;
};
