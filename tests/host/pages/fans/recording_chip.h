// A monitor chip that keeps its registers and records every write in order, for checking what the fan code writes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "protocols/board_info.h"

struct ChipWrite {
  uint8_t bank;
  uint8_t reg;
  uint8_t value;

  bool operator==(const ChipWrite&) const = default;
};

class RecordingChip {
 public:
  static constexpr uint8_t kBanks = 3;

  RecordingChip() {
    protocol.owner = this;
    protocol.Read = Read;
    protocol.Write = Write;
  }
  // The protocol's owner pointer is set to this object, so a copy would carry a pointer back to
  // the original and record its writes there.
  RecordingChip(const RecordingChip&) = delete;

  MonitorChipAccessProtocol& chip() { return protocol; }
  uint8_t& At(uint8_t bank, uint8_t reg) { return registers[bank][reg]; }

  std::vector<ChipWrite> writes;
  std::array<std::array<uint8_t, 256>, kBanks> registers{};

 private:
  struct Bound : MonitorChipAccessProtocol {
    RecordingChip* owner;
  };
  // Valid only for a pointer got from chip(): the downcast relies on the interface being the base
  // part of a Bound.
  static RecordingChip& Of(MonitorChipAccessProtocol* self) { return *static_cast<Bound*>(self)->owner; }
  static Status EFIAPI Read(MonitorChipAccessProtocol* self, uint8_t bank, uint8_t reg, uint8_t* value) {
    if (bank >= kBanks) return EFI_INVALID_PARAMETER;
    *value = Of(self).registers[bank][reg];
    return EFI_SUCCESS;
  }
  static Status EFIAPI Write(MonitorChipAccessProtocol* self, uint8_t bank, uint8_t reg, uint8_t value) {
    // A refused write neither changes a register nor enters the list; reg needs no check, as a
    // uint8_t cannot pass the 256 entries.
    if (bank >= kBanks) return EFI_INVALID_PARAMETER;
    Of(self).registers[bank][reg] = value;
    Of(self).writes.push_back({bank, reg, value});
    return EFI_SUCCESS;
  }

  Bound protocol{};
};
