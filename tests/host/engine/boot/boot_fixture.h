// A firmware life for the boot-option tests: a Unicode Collation protocol with a case-blind pattern match, the
// needs of the option records and of the launcher as recorders, and builders of option variables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/boot/boot_launch.h"
#include "engine/boot/unicode_collation.h"
#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"
#include "uefi/format.h"
#include "uefi/text.h"

namespace boot_test {

// Case-blind matching of text against a pattern of literal characters and [a-z] sets, as the firmware's does.
inline bool PatternMatch(StringView text, StringView pattern) {
  size_t at = 0;
  for (size_t p = 0; p < pattern.size(); ++p, ++at) {
    if (at >= text.size()) return false;
    const char16_t c = AsciiToLower(text[at]);
    if (pattern[p] != u'[') {
      if (c != AsciiToLower(pattern[p])) return false;
      continue;
    }
    bool matched = false;
    for (++p; p < pattern.size() && pattern[p] != u']'; ++p) {
      if (p + 2 < pattern.size() && pattern[p + 1] == u'-') {
        matched |= c >= AsciiToLower(pattern[p]) && c <= AsciiToLower(pattern[p + 2]);
        p += 2;
      } else {
        matched |= c == AsciiToLower(pattern[p]);
      }
    }
    if (!matched) return false;
  }
  return at == text.size();
}

class FakeCollation {
 public:
  FakeCollation() { protocol_.MetaiMatch = MetaiMatch; }
  UnicodeCollationProtocol& protocol() { return protocol_; }

 private:
  static Boolean EFIAPI MetaiMatch(UnicodeCollationProtocol*, const char16_t* text, const char16_t* pattern) {
    return PatternMatch(text, pattern);
  }

  UnicodeCollationProtocol protocol_{};
};

struct RecordingNeeds : BootOptionsNeeds, BootLaunchNeeds {
  std::vector<std::string> calls;
  std::vector<std::pair<uint32_t, uint32_t>> statusCodes;
  Status legacyBootStatus = EFI_SUCCESS;

  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index) override {
    if (index != engine_variable::kBootOrder) return EFI_NOT_FOUND;
    return kBootOrderVariable.Read();
  }
  void VarCacheReloadOne(VariableIndex index) override { calls.push_back("reload " + std::to_string(index)); }
  void LegacyDevOrderRebuild() override { calls.push_back("legacy order"); }

  void ReportStatusCode(uint32_t type, uint32_t value) override { statusCodes.push_back({type, value}); }
  void HddSecFinishAll() override { calls.push_back("hdd finish"); }
  void BootFailureBox(Status status) override { calls.push_back("failure box " + std::string(StatusName(status))); }
  void LegacyBootFailureBox(Status) override { calls.push_back("legacy failure box"); }
  void TextScreenForLaunch() override {}
  void TextScreenAfterFailedStart() override { calls.push_back("text screen reset"); }
  void GopClearScreen() override {}
  void GopRestorePostResolution() override {}
  void BootLogoMarkNotShown() override { calls.push_back("logo gone"); }
  void BootLogoTableRemove() override {}
  void ConsoleToTextForLegacy() override {}
  Status LegacyBoot(Bytes) override {
    calls.push_back("legacy boot");
    return legacyBootStatus;
  }
  Status BbsPrioritiesForOrder(BootOption&, std::span<const uint16_t> run) override {
    calls.push_back("priorities for " + std::to_string(run.size()));
    return EFI_SUCCESS;
  }
  Status BbsPrioritiesForDevice(BootOption&, size_t device) override {
    calls.push_back("priorities for device " + std::to_string(device));
    return EFI_SUCCESS;
  }
  bool LegacyGroupBootable(const BootOption&) override { return legacyGroupBootable; }
  bool legacyGroupBootable = true;
};

inline OwnedDevicePath TargetPath(StringView file) { return FileDevicePath(nullptr, file); }

inline std::vector<uint8_t> LoadOption(uint32_t attributes, StringView description, Bytes path, Bytes optional = {}) {
  ByteWriter out;
  out.U32(attributes).U16(static_cast<uint16_t>(path.size())).Utf16String(description).Bytes(path).Bytes(optional);
  return out.Take();
}

inline std::vector<uint8_t> Order(std::initializer_list<uint16_t> entries) {
  ByteWriter out;
  for (uint16_t entry : entries) out.U16(entry);
  return out.Take();
}

inline String OptionName(uint16_t number) { return StrFormat(StringView(u"Boot%04X"), number); }

class BootFixture : public testing::Test {
 protected:
  BootFixture() {
    collationInstalled = *InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &collation.protocol());
    // The launcher loads images as the engine's own image, which the firmware must know.
    engineImage_ = firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; }).image;
  }

  void Seed(StringView name, Bytes data, const Guid& vendor = kGlobalVariableGuid) {
    firmware.variables().Seed(name, vendor, kVariableNvBootRuntime, data);
  }
  void SeedOption(uint16_t number, uint32_t attributes, StringView file, Bytes optional = {}) {
    Seed(OptionName(number), LoadOption(attributes, file, TargetPath(file).bytes(), optional));
  }
  std::vector<uint8_t> Stored(StringView name, const Guid& vendor = kGlobalVariableGuid) {
    const HostVariable* found = firmware.variables().Find(name, vendor);
    return found ? found->data : std::vector<uint8_t>{};
  }
  bool Exists(StringView name, const Guid& vendor = kGlobalVariableGuid) {
    return firmware.variables().Find(name, vendor) != nullptr;
  }

  HostFirmware firmware;
  FakeCollation collation;
  RecordingNeeds needs;
  BootOptions options{needs};

  InstalledProtocol collationInstalled;
  Handle engineImage_ = nullptr;
};

}  // namespace boot_test
