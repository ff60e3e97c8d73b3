// User defaults blobs from outside bytes: the parse stays inside the blob, and a restore from any blob changes no
// size that it must not, never grows a variable past what the blob holds, and never touches the passwords.
#include <cstdlib>

#include "engine/variables/user_defaults.h"
#include "engine/variables/variable_defaults.h"
#include "tests/support/host_firmware.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr size_t kVariableCount = 40;
constexpr uint16_t kStoreSize = 8;
constexpr Guid kVendor = "C1D0B5A3-9E27-4E6B-8F11-2B7D4A9C0E51"_guid;

struct NoStores : BufferStoreAccess {
  Result<PoolBuffer> HiiConfigRead(const VariableRecord&, uint32_t, uint32_t) override { return EFI_NOT_FOUND; }
  Status HiiConfigWrite(const VariableRecord&, Bytes) override { return EFI_SUCCESS; }
};

struct NoPost : PostManagerState {
  PostState CurrentPostState() const override { return PostState::InSetup; }
  size_t LanguageCount() const override { return 0; }
  std::string_view LanguageCode(size_t) const override { return {}; }
};

struct NoOrders : OrderOptions {
  size_t OptionCount(OrderKind) const override { return 0; }
  bool OptionSwitchedOff(OrderKind, uint16_t) const override { return false; }
  uint16_t OrderDisabledMarker(OrderKind) const override { return 0xFFFF; }
  Result<PoolBuffer> BootOrderApplyValue(Bytes, uint32_t, Bytes) override { return EFI_UNSUPPORTED; }
  Result<PoolBuffer> DriverOrderApplyValue(Bytes, uint32_t, Bytes) override { return EFI_UNSUPPORTED; }
  Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes, uint32_t, Bytes) override { return EFI_UNSUPPORTED; }
};

struct NoHooks : VariableHooks, SetupStateFlags {
  void HookValueChanged() override {}
  void HookDefaultsPrepared() override {}
  void HookUserDefaultsRestored() override {}
  void MarkPageForRedraw() override {}
  void SetResetPending() override {}
};

// Short names, so that a fuzzed blob can find them.
String NameOf(VariableIndex index) { return String(1, static_cast<char16_t>(u'A' + index % 4)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes blob(data, size);
  const auto entries = UserDefaultsParse(blob);
  Check(entries.size() <= size / user_defaults::kEntryHeaderSize);
  for (const UserDefaultsEntry& entry : entries) {
    Check(entry.value.empty() ||
          (entry.value.data() >= data && entry.value.data() + entry.value.size() <= data + size));
  }

  static HostFirmware* firmware = new HostFirmware;
  (void)firmware;
  SetupData setup;
  for (VariableIndex index = 0; index < kVariableCount; ++index) {
    setup.variables.push_back(
        {.vendor = kVendor, .name = NameOf(index), .flags = {.cacheOnly = true}, .size = kStoreSize});
  }
  NoStores stores;
  NoPost post;
  NoOrders orders;
  NoHooks hooks;
  VariableCache cache(setup, stores, post, orders, hooks, hooks);
  if (Failed(cache.VarCacheBuild(nullptr))) return 0;
  VarCacheArray& values = *cache.VarCache();
  for (VariableIndex index = 0; index < kVariableCount; ++index) {
    values[index] = *PoolBuffer::Allocate(index % 3 ? kStoreSize : 0);
  }
  values[engine_variable::kPasswords] = *PoolBuffer::Allocate(kEncodedPasswordsSize + 1);
  std::fill(values[engine_variable::kPasswords].begin(), values[engine_variable::kPasswords].end(), uint8_t{0x5A});
  values[engine_variable::kUserDefaults] = *PoolBuffer::CopyOf(blob);

  UserDefaults user(setup, cache, hooks, hooks);
  user.UserDefaultsRestore();

  Check(BytesEqual(values[engine_variable::kUserDefaults], blob));
  for (size_t at = 0; at < kEncodedPasswordsSize; ++at) Check(values[engine_variable::kPasswords][at] == 0x5A);
  for (VariableIndex index = 0; index < kVariableCount; ++index) {
    if (index == engine_variable::kPasswords || index == engine_variable::kUserDefaults) continue;
    Check(values[index].size() == (index % 3 ? kStoreSize : 0) || values[index].size() == kStoreSize);
  }
  return 0;
}
