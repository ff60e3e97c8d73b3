// A new machine's variables and its first start: seeded once, kept afterwards, and only the first start asks for
// setup.
#include "board/seeds/board_seeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "protocols/post_platform.h"
#include "tests/support/host_firmware.h"

namespace {

uint16_t Timeout() { return *kTimeoutVariable.ReadAs<uint16_t>(); }

TEST(BoardSeeds, ANewMachineGetsTheLogoTheKeyHintThreeSecondsAndANoticeThatOpensSetup) {
  HostFirmware firmware;
  ASSERT_EQ(kTimeoutVariable.WriteAs(kVariableNvBootRuntime, uint16_t{0}), EFI_SUCCESS);  // as the firmware leaves it
  Result<std::unique_ptr<BoardSeeds>> seeds = BoardSeeds::Plant(nullptr);
  ASSERT_TRUE(seeds);
  EXPECT_TRUE((*seeds)->firstStart());

  Result<PoolBuffer> passwords = kSetupPasswordsVariable.Read();
  ASSERT_TRUE(passwords);
  ASSERT_EQ(passwords->size(), kSetupPasswordsSize);
  for (size_t at = 0; at < kSetupPasswordsLogoMode; ++at) EXPECT_EQ((*passwords)[at], 0) << at;
  EXPECT_EQ((*passwords)[kSetupPasswordsLogoMode], kLogoModeShown);
  Result<PoolBuffer> setup = kPlatformSetupVariable.Read();
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->size(), kPlatformSetupSize);
  EXPECT_EQ((*kBoardItemControl.Read())[kBoardItemKeyHint], 1);
  EXPECT_EQ(Timeout(), kBoardTimeoutSeconds);

  auto* notice = LocateProtocol<PostNoticeProtocol>();
  auto* filter = LocateProtocol<PostNoticeFilterProtocol>();
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(notice->NoticeCollect(), EFI_SUCCESS);
  EXPECT_EQ(filter->NoticeApplies(notice), EFI_SUCCESS);
  EXPECT_EQ(notice->pending, 1);
  uint8_t enterSetup = 0;
  EXPECT_EQ(notice->NoticeShow(&enterSetup), EFI_SUCCESS);
  EXPECT_EQ(enterSetup, 1);
}

TEST(BoardSeeds, LaterStartsKeepWhatWasChosenAndPutTheWaitBackOverTheFirmwares) {
  HostFirmware firmware;
  {
    ASSERT_TRUE(BoardSeeds::Plant(nullptr));
  }
  std::array<uint8_t, kSetupPasswordsSize> chosen{};
  chosen[0] = 0x5A;  // a password was set
  chosen[kSetupPasswordsLogoMode] = 2;
  ASSERT_EQ(kSetupPasswordsVariable.Write(kVariableNvBoot, chosen), EFI_SUCCESS);
  BoardTimeoutWritten(BytesOf(uint16_t{7}));
  BoardTimeoutWritten(BytesOf(uint32_t{9}));  // not a Timeout: ignored
  // The firmware under the board rewrites Timeout before the board starts again.
  ASSERT_EQ(kTimeoutVariable.WriteAs(kVariableNvBootRuntime, uint16_t{0}), EFI_SUCCESS);

  Result<std::unique_ptr<BoardSeeds>> later = BoardSeeds::Plant(nullptr);
  ASSERT_TRUE(later);
  EXPECT_FALSE((*later)->firstStart());
  EXPECT_EQ(LocateProtocol<PostNoticeProtocol>(), nullptr);
  EXPECT_EQ(Timeout(), 7);
  Result<PoolBuffer> passwords = kSetupPasswordsVariable.Read();
  ASSERT_TRUE(passwords);
  EXPECT_TRUE(std::ranges::equal(*passwords, chosen));
}

}  // namespace

namespace {

// How many stores were written; none when it failed.
std::optional<size_t> Seeded(std::span<const OwnSection> sections) {
  const Result<size_t> written = DefaultStoresSeed(sections);
  return written ? std::optional<size_t>(*written) : std::nullopt;
}

OwnSection Section(const Guid& subtype, std::initializer_list<uint8_t> bytes) {
  const std::vector<uint8_t> body(bytes);
  return {subtype, *PoolBuffer::CopyOf(body)};
}

std::string PlatformLang() {
  const Result<PoolBuffer> value = kPlatformLangVariable.Read();
  return value ? std::string(reinterpret_cast<const char*>(value->data()), value->size()) : std::string();
}

// The firmware puts its own language into PlatformLang before the board starts; the language that the setup wrote
// comes back, and what is no language code is not kept.
TEST(BoardSeeds, TheLanguageWrittenComesBackOverTheFirmwares) {
  HostFirmware firmware;
  constexpr std::string_view kFirmwares{"en", 3};
  ASSERT_EQ(kPlatformLangVariable.Write(kVariableNvBootRuntime, BytesOfElements(kFirmwares)), EFI_SUCCESS);
  ASSERT_TRUE(BoardSeeds::Plant(nullptr));
  EXPECT_EQ(PlatformLang(), kFirmwares) << "without a language of its own the board leaves the firmware's";

  constexpr std::string_view kGerman{"de-DE", 6};
  BoardLanguageWritten(BytesOfElements(kGerman));
  for (const std::string_view garbage :
       {std::string_view("ja-JP"), std::string_view("", 1), std::string_view("j\0a-JP", 7),
        std::string_view("a-very-long-language", 21)}) {
    BoardLanguageWritten(BytesOfElements(garbage));
  }
  ASSERT_EQ(kPlatformLangVariable.Write(kVariableNvBootRuntime, BytesOfElements(kFirmwares)), EFI_SUCCESS);
  ASSERT_TRUE(BoardSeeds::Plant(nullptr));
  EXPECT_EQ(PlatformLang(), kGerman);
}

TEST(BoardSeeds, TheDefaultStoresFollowTheDriversFile) {
  HostFirmware firmware;
  std::vector<OwnSection> sections;
  sections.push_back(Section(kStdDefaultsSection, {1, 2, 3}));
  sections.push_back(Section(kMfgDefaultsSection, {4, 5}));
  sections.push_back(Section("0C49CF6C-3C1F-494F-8C58-01108253BECC"_guid, {9}));  // not a store
  ASSERT_EQ(Seeded(sections), 2u);
  EXPECT_TRUE(std::ranges::equal(Bytes(*kStdDefaultsVariable.Read()), std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(std::ranges::equal(Bytes(*kMfgDefaultsVariable.Read()), std::vector<uint8_t>{4, 5}));
  // Unchanged stores are not written again; a new firmware's are.
  EXPECT_EQ(Seeded(sections), 0u);
  sections[1] = Section(kMfgDefaultsSection, {6});
  EXPECT_EQ(Seeded(sections), 1u);
  EXPECT_TRUE(std::ranges::equal(Bytes(*kMfgDefaultsVariable.Read()), std::vector<uint8_t>{6}));
}

}  // namespace
