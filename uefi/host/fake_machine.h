// The host's machine under the hardware seam: ports, CPUID leaves, model-specific registers and physical memory
// that a test sets up, with a record of every write. What nobody set reads as zero.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "uefi/hardware.h"

class FakeMachine : public Machine {
 public:
  struct PortWrite {
    uint16_t port;
    PortWidth width;
    uint32_t value;

    bool operator==(const PortWrite&) const = default;
  };

  uint32_t PortIn(uint16_t port, PortWidth width) override;
  void PortOut(uint16_t port, PortWidth width, uint32_t value) override;
  CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override;
  uint64_t MsrRead(uint32_t msr) override;
  void MsrWrite(uint32_t msr, uint64_t value) override;
  void MemoryRead(PhysicalAddress address, MutableBytes out) override;
  void MemoryWrite(PhysicalAddress address, Bytes data) override;

  // Forgets everything that was set and written.
  void Clear();

  std::map<uint16_t, uint32_t> ports;
  std::map<std::pair<uint32_t, uint32_t>, CpuidResult> cpuid;
  std::map<uint32_t, uint64_t> msrs;
  std::map<PhysicalAddress, uint8_t> memory;
  std::vector<PortWrite> portWrites;
};

// The instance that `DefaultMachine` returns on the host.
FakeMachine& HostMachine();
