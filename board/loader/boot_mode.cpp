#include "board/loader/boot_mode.h"

#include <cstring>

#include "uefi/debug.h"
#include "uefi/hob.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace loader {

namespace {

// The knob is a short number; a longer file is someone else's.
constexpr size_t kBootModeFileLimit = 32;
constexpr uint64_t kBootModeLimit = UINT32_MAX;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The CRC-32 of the last capsule that a flash-update boot found in memory.
constexpr Variable kDeliveredCapsule{u"KestrelonDeliveredCapsule", "3F6C2A91-5D4E-4B87-A0C3-8E1F7B29D654"_guid};
constexpr uint32_t kBootModeFullConfiguration = 0;

}  // namespace

std::optional<uint32_t> BootModeParse(std::string_view text) {
  text = Trimmed(text);
  uint64_t base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    const int digit = base == 16 ? HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<uint64_t>(digit);
    if (value > kBootModeLimit) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

Status HandoffBootModeSet(void* hobList, uint32_t mode) {
  if (!hobList) return EFI_NOT_FOUND;
  HobHeader header{};
  std::memcpy(&header, hobList, sizeof(header));
  if (header.type != HobType::Handoff || header.length < sizeof(HandoffInfoTable)) return EFI_NOT_FOUND;
  std::memcpy(static_cast<uint8_t*>(hobList) + offsetof(HandoffInfoTable, bootMode), &mode, sizeof(mode));
  return EFI_SUCCESS;
}

void BootModeApply(FirmwareConfigPorts& ports) {
  const auto file = FirmwareConfigFile(ports, kBootModeFile, kBootModeFileLimit);
  if (!file) return;
  const std::optional<uint32_t> mode =
      BootModeParse(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (!mode) {
    DebugPrint("loader: the boot mode knob is not a number; the boot mode stays");
    return;
  }
  const Status set = HandoffBootModeSet(ConfigurationTableFind(kHobListGuid), *mode);
  if (Failed(set)) {
    DebugPrint("loader: cannot set the boot mode: %r", set);
    return;
  }
  DebugPrint("loader: boot mode %x", *mode);
}

Result<std::vector<uint8_t>> HobListWithCapsule(const void* hobList, Bytes capsule) {
  if (!hobList) return EFI_NOT_FOUND;
  const auto* start = static_cast<const uint8_t*>(hobList);
  // The records up to the end record, whose place the capsule's record takes.
  size_t length = 0;
  for (const Hob& hob : HobList(hobList)) {
    length = AlignUp(static_cast<size_t>(hob.body.data() + hob.body.size() - start), sizeof(uint64_t));
  }
  HobHeader end{};
  std::memcpy(&end, start + length, sizeof end);
  if (end.type != HobType::EndOfList) {
    DebugPrint("loader: the hand-off list has no end record at %u (type %x)", static_cast<uint32_t>(length),
               Raw(end.type));
    return EFI_NOT_FOUND;
  }
  ByteWriter list;
  list.Bytes(Bytes(start, length));
  constexpr uint16_t kCapsuleRecordLength = sizeof(HobHeader) + 2 * sizeof(uint64_t);
  list.U16(Raw(HobType::UefiCapsule)).U16(kCapsuleRecordLength).U32(0);
  list.U64(reinterpret_cast<uint64_t>(capsule.data())).U64(capsule.size());
  list.U16(Raw(HobType::EndOfList)).U16(sizeof(HobHeader)).U32(0);
  return list.Take();
}

void CapsuleHobApply(FirmwareConfigPorts& ports) {
  Result<std::vector<uint8_t>> file = FirmwareConfigFile(ports, kCapsuleFile, kCapsuleFileLimit);
  if (!file) return;
  // A system hands a capsule over once: the start after the update is a normal one. The machine keeps its knobs
  // across resets, so the board remembers which capsule it delivered.
  uint32_t crc = 0;
  if (Failed(gBoot->CalculateCrc32(file->data(), file->size(), &crc))) return;
  if (kDeliveredCapsule.ReadAs<uint32_t>().ValueOr(0) == crc) {
    DebugPrint("loader: the capsule was delivered before; a normal boot");
    (void)HandoffBootModeSet(ConfigurationTableFind(kHobListGuid), kBootModeFullConfiguration);
    return;
  }
  (void)kDeliveredCapsule.WriteAs(kVariableNvBoot, crc);
  // Both stay for as long as the firmware runs, as the earlier boot phase's memory would.
  static std::vector<uint8_t> capsule;
  static std::vector<uint8_t> list;
  capsule = *std::move(file);
  Result<std::vector<uint8_t>> made = HobListWithCapsule(ConfigurationTableFind(kHobListGuid), capsule);
  if (!made) {
    DebugPrint("loader: no hand-off list to add the capsule to: %r", made.status());
    return;
  }
  list = *std::move(made);
  const Status installed = gBoot->InstallConfigurationTable(&kHobListGuid, list.data());
  DebugPrint("loader: capsule of %u bytes in memory: %r", static_cast<uint32_t>(capsule.size()), installed);
}

}  // namespace loader
