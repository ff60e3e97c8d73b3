#include "board/seeds/board_seeds.h"

#include <algorithm>

#include "board/platform/post_platform.h"
#include "uefi/debug.h"

namespace {

// The Setup variable is the platform's and the operating system may read it; the passwords' variable is not.
constexpr uint32_t kPlatformSetupAttributes = kVariableNvBootRuntime;
constexpr uint32_t kSetupPasswordsAttributes = kVariableNvBoot;
constexpr uint32_t kTimeoutAttributes = kVariableNvBootRuntime;
constexpr uint32_t kBoardTimeoutAttributes = kVariableNvBoot;
constexpr uint32_t kPlatformLangAttributes = kVariableNvBootRuntime;
constexpr uint32_t kBoardLanguageAttributes = kVariableNvBoot;
// A language code as the setup keeps it: at least one character before the terminator, and no longer than its store.
constexpr size_t kLanguageCodeSmallest = 2;
constexpr size_t kLanguageCodeLargest = 16;
constexpr uint32_t kDefaultStoresAttributes = kVariableNvBoot;
constexpr uint8_t kNoticeRevision = 1;

bool Missing(const Variable& variable) {
  const Result<PoolBuffer> existing = variable.Read();
  return !existing && existing.status() == EFI_NOT_FOUND;
}

Status SeedWhenMissing(const Variable& variable, uint32_t attributes, Bytes value) {
  if (!Missing(variable)) return EFI_SUCCESS;
  return variable.Write(attributes, value);
}

void Report(const char16_t* what, Status status) {
  if (Failed(status)) DebugPrint("board: could not seed %s: %r", what, status);
}

Status EFIAPI NoticeCollect() { return EFI_SUCCESS; }

Status EFIAPI NoticeShow(uint8_t* enterSetup) {
  if (!enterSetup) return EFI_INVALID_PARAMETER;
  DebugPrint("board: first start; asking for setup");
  *enterSetup = 1;
  return EFI_SUCCESS;
}

Status EFIAPI NoticeApplies(PostNoticeProtocol* notice) { return notice ? EFI_SUCCESS : EFI_INVALID_PARAMETER; }

// Puts the board's hot-key wait into Timeout, seeding it first on a new machine.
Status TimeoutRestore() {
  Result<uint16_t> kept = kBoardTimeoutVariable.ReadAs<uint16_t>();
  if (!kept) {
    if (kept.status() != EFI_NOT_FOUND) return kept.status();
    TRY(kBoardTimeoutVariable.WriteAs(kBoardTimeoutAttributes, kBoardTimeoutSeconds));
    kept = kBoardTimeoutSeconds;
  }
  DebugPrint("board: hot-key wait %u s", uint32_t{*kept});
  return kTimeoutVariable.WriteAs(kTimeoutAttributes, *kept);
}

}  // namespace

Result<size_t> DefaultStoresSeed(std::span<const OwnSection> sections) {
  size_t written = 0;
  for (const OwnSection& section : sections) {
    const Variable* store = section.subtype == kStdDefaultsSection   ? &kStdDefaultsVariable
                            : section.subtype == kMfgDefaultsSection ? &kMfgDefaultsVariable
                                                                     : nullptr;
    if (!store) continue;
    // A firmware update may bring new defaults: the store follows the board's file.
    const Result<PoolBuffer> existing = store->Read();
    if (existing && std::ranges::equal(Bytes(*existing), Bytes(section.body))) continue;
    TRY(store->Write(kDefaultStoresAttributes, section.body));
    ++written;
  }
  return written;
}

Result<std::unique_ptr<FirstStartNotice>> FirstStartNotice::Install() {
  auto notice = std::make_unique<FirstStartNotice>();
  notice->notice_ = {
      .revision = kNoticeRevision, .pending = 1, .NoticeShow = NoticeShow, .NoticeCollect = NoticeCollect};
  notice->filter_.NoticeApplies = NoticeApplies;
  notice->noticeInstalled_ = TRY(InstalledProtocol::Install(notice->notice_));
  notice->filterInstalled_ = TRY(InstalledProtocol::Install(notice->filter_));
  return notice;
}

Result<std::unique_ptr<BoardSeeds>> BoardSeeds::Plant(Handle image) {
  auto seeds = std::make_unique<BoardSeeds>();
  // The board seeds the passwords' variable on the first start and nobody deletes it: a machine without one is new.
  seeds->firstStart_ = Missing(kSetupPasswordsVariable);

  std::array<uint8_t, kSetupPasswordsSize> passwords{};
  passwords[kSetupPasswordsLogoMode] = kLogoModeShown;
  Report(kSetupPasswordsVariable.name, SeedWhenMissing(kSetupPasswordsVariable, kSetupPasswordsAttributes, passwords));
  Report(kPlatformSetupVariable.name,
         SeedWhenMissing(kPlatformSetupVariable, kPlatformSetupAttributes, BoardPlatformSetupDefault()));
  Report(kBoardItemControl.name, BoardItemControlSeed());
  Report(kTimeoutVariable.name, TimeoutRestore());
  Report(kPlatformLangVariable.name, LanguageRestore());
  if (const Result<std::vector<OwnSection>> sections = OwnFreeformSections(image); !sections) {
    DebugPrint("board: no sections of its own, so no default stores: %r", sections.status());
  } else if (const Result<size_t> stores = DefaultStoresSeed(*sections); !stores) {
    Report(u"the default stores", stores.status());
  } else if (*stores) {
    DebugPrint("board: wrote %u default stores", *stores);
  }

  if (seeds->firstStart_) {
    DebugPrint("board: a new machine; its first start opens setup");
    seeds->notice_ = TRY(FirstStartNotice::Install());
  }
  return seeds;
}

void BoardTimeoutWritten(Bytes value) {
  if (value.size() != sizeof(uint16_t)) return;
  (void)kBoardTimeoutVariable.Write(kBoardTimeoutAttributes, value);
}

namespace {

bool LanguageCodeShaped(Bytes value) {
  if (value.size() < kLanguageCodeSmallest || value.size() > kLanguageCodeLargest || value.back() != 0) return false;
  return std::ranges::find(value.first(value.size() - 1), uint8_t{0}) == value.end() - 1;
}

}  // namespace

void BoardLanguageWritten(Bytes value) {
  if (!LanguageCodeShaped(value)) return;
  (void)kBoardLanguageVariable.Write(kBoardLanguageAttributes, value);
}

Status LanguageRestore() {
  const Result<PoolBuffer> kept = kBoardLanguageVariable.Read();
  if (!kept) return kept.status() == EFI_NOT_FOUND ? EFI_SUCCESS : kept.status();
  if (!LanguageCodeShaped(*kept)) return EFI_SUCCESS;
  const Result<PoolBuffer> current = kPlatformLangVariable.Read();
  if (current && std::ranges::equal(Bytes(*current), Bytes(*kept))) return EFI_SUCCESS;
  return kPlatformLangVariable.Write(kPlatformLangAttributes, *kept);
}
