#include "board/monitor/board_register_file.h"

#include <algorithm>

#include "uefi/bytes.h"

namespace {

constexpr size_t kRegisterSize = sizeof(uint32_t);

// Both channels hold a module of one rank.
constexpr uint32_t kOneRank = 0x01;
// DDR4-3200 at 16-18-18-36. The first timing register: CAS latency in bits 0-5, tRAS in bits 8-14, tRCDRD in bits
// 16-21, tRCDWR in bits 24-29. The second: tRC in bits 0-7, tRP in bits 16-21. Then tRRDS in bits 0-4 and tFAW in bits
// 16-22 of the third, tCWL in bits 0-5 and tWTRS in bits 16-20 of the fifth, and tWR in bits 0-6 of the sixth.
constexpr uint32_t kCasLatency = 16, kRas = 36, kRcdRd = 18, kRcdWr = 18, kRc = 54, kRp = 18;
constexpr uint32_t kRrds = 4, kFaw = 34, kCwl = 16, kWtrs = 4, kWr = 24;
constexpr uint32_t kTimings1Value = kCasLatency | kRas << 8 | kRcdRd << 16 | kRcdWr << 24;
constexpr uint32_t kTimings2Value = kRc | kRp << 16;
constexpr uint32_t kTimings3Value = kRrds | kFaw << 16;
constexpr uint32_t kTimings5Value = kCwl | kWtrs << 16;
constexpr uint32_t kTimings6Value = kWr;

struct ManagementValue {
  uint32_t index;
  uint32_t value;
};
constexpr ManagementValue kManagementValues[] = {
    {BoardRegisterFile::kChannelA + BoardRegisterFile::kPopulated, kOneRank},
    {BoardRegisterFile::kChannelA + BoardRegisterFile::kTimings1, kTimings1Value},
    {BoardRegisterFile::kChannelA + BoardRegisterFile::kTimings2, kTimings2Value},
    {BoardRegisterFile::kChannelA + BoardRegisterFile::kTimings3, kTimings3Value},
    {BoardRegisterFile::kChannelA + BoardRegisterFile::kTimings5, kTimings5Value},
    {BoardRegisterFile::kChannelA + BoardRegisterFile::kTimings6, kTimings6Value},
    {BoardRegisterFile::kChannelB + BoardRegisterFile::kPopulated, kOneRank},
    {BoardRegisterFile::kChannelB + BoardRegisterFile::kTimings1, kTimings1Value},
    {BoardRegisterFile::kChannelB + BoardRegisterFile::kTimings2, kTimings2Value},
    {BoardRegisterFile::kChannelB + BoardRegisterFile::kTimings3, kTimings3Value},
    {BoardRegisterFile::kChannelB + BoardRegisterFile::kTimings5, kTimings5Value},
    {BoardRegisterFile::kChannelB + BoardRegisterFile::kTimings6, kTimings6Value},
};

// Where a function's registers lie in configuration space, and the registers that say what it is.
constexpr PhysicalAddress kBusShift = 20, kDeviceShift = 15, kFunctionShift = 12;
constexpr PhysicalAddress kRegisterMask = (PhysicalAddress{1} << kFunctionShift) - 1;
constexpr PhysicalAddress kIdsRegister = 0x00;
constexpr PhysicalAddress kClassRegister = 0x0A;  // sub-class, then class
constexpr PhysicalAddress kSecondaryBusRegister = 0x19;
constexpr uint16_t kSataAhci = 0x0106, kSataIde = 0x0101;

uint32_t Load(Bytes bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < std::min(bytes.size(), kRegisterSize); ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return value;
}

void Store(MutableBytes out, uint32_t value) {
  for (size_t i = 0; i < out.size(); ++i) out[i] = i < kRegisterSize ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

}  // namespace

uint32_t BoardRegisterFile::ManagementRegister(uint32_t index) const {
  for (const ManagementValue& entry : kManagementValues)
    if (entry.index == index) return entry.value;
  return 0;
}

uint32_t BoardRegisterFile::Register(PhysicalAddress address) const {
  switch (address) {
    case kFanHeaderMode: return fanHeaderMode_;
    case kFanHeaderPower: return fanHeaderPower_;
    case kManagementIndex: return managementIndex_;
    case kManagementData: return ManagementRegister(managementIndex_);
    default: return 0;
  }
}

void BoardRegisterFile::ChipsetIdsAnswer(PhysicalAddress offset, MutableBytes out) const {
  const PhysicalAddress reg = offset & kRegisterMask;
  if (!chipsetBridge_ || reg >= kIdsRegister + kRegisterSize) return;
  auto machineRead = [](PhysicalAddress at, MutableBytes bytes) {
    DefaultMachine().MemoryRead(kMachineConfigSpace + at, bytes);
  };
  uint8_t bus = 0;
  machineRead(PhysicalAddress{chipsetBridge_->device} << kDeviceShift |
                  PhysicalAddress{chipsetBridge_->function} << kFunctionShift | kSecondaryBusRegister,
              MutableBytesOf(bus));
  const PhysicalAddress sata = PhysicalAddress{bus} << kBusShift |
                               PhysicalAddress{kChipsetSata.device} << kDeviceShift |
                               PhysicalAddress{kChipsetSata.function} << kFunctionShift;
  if (bus == 0 || (offset & ~kRegisterMask) != sata) return;
  uint16_t classWord = 0;
  machineRead(sata | kClassRegister, MutableBytesOf(classWord));
  if (classWord != kSataAhci && classWord != kSataIde) return;
  // Only the id bytes that the read covers.
  for (size_t i = 0; i < out.size(); ++i) {
    const PhysicalAddress at = reg + i;
    if (at < kRegisterSize) out[i] = static_cast<uint8_t>(kChipsetSataIds >> (8 * at));
  }
}

bool BoardRegisterFile::MemoryRead(PhysicalAddress address, MutableBytes out) {
  switch (address) {
    case kFanHeaderMode:
    case kFanHeaderPower:
    case kManagementIndex:
    case kManagementData: Store(out, Register(address)); return true;
    default:
      if (address < kConfigSpace || address - kConfigSpace >= kConfigSpaceSize) return false;
      // Straight to the machine: its window is no register of the board's.
      DefaultMachine().MemoryRead(kMachineConfigSpace + (address - kConfigSpace), out);
      ChipsetIdsAnswer(address - kConfigSpace, out);
      return true;
  }
}

bool BoardRegisterFile::MemoryWrite(PhysicalAddress address, Bytes data) {
  switch (address) {
    case kFanHeaderMode: fanHeaderMode_ = Load(data); return true;
    case kFanHeaderPower: fanHeaderPower_ = Load(data); return true;
    case kManagementIndex: managementIndex_ = Load(data); return true;
    // The memory controllers' registers are set by the memory training, not by software.
    case kManagementData: return true;
    default: return false;
  }
}
