// The board answers for the three write-protected global variables, and for nothing else.
#include "board/devices/variable_answers.h"

#include <gtest/gtest.h>

#include "uefi/bytes.h"
#include "uefi/variable.h"

namespace {

TEST(VariableAnswers, GivesTheBoardsValuesWithTheFirmwaresSizeProtocol) {
  const VariableAnswers answers;
  uint64_t indications = 0;
  size_t size = sizeof(indications);
  uint32_t attributes = 0;
  EXPECT_EQ(answers.Get(u"OsIndicationsSupported", kGlobalVariableGuid, &attributes, &size, &indications), EFI_SUCCESS);
  EXPECT_EQ(indications, 1u);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(attributes, kVariableBootRuntime);

  uint32_t support = 0;
  size = sizeof(support);
  EXPECT_EQ(answers.Get(u"BootOptionSupport", kGlobalVariableGuid, nullptr, &size, &support), EFI_SUCCESS);
  EXPECT_EQ(support, 0x303u);

  size = 0;
  EXPECT_EQ(answers.Get(u"PlatformLangCodes", kGlobalVariableGuid, nullptr, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<char> codes(size);
  EXPECT_EQ(answers.Get(u"PlatformLangCodes", kGlobalVariableGuid, nullptr, &size, codes.data()), EFI_SUCCESS);
  EXPECT_STREQ(codes.data(), "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR");

  size = 4;
  EXPECT_EQ(answers.Get(u"OsIndicationsSupported", kGlobalVariableGuid, nullptr, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(answers.Get(u"OsIndicationsSupported", kGlobalVariableGuid, nullptr, nullptr, &indications),
            EFI_INVALID_PARAMETER);
  size = 8;
  EXPECT_EQ(answers.Get(u"OsIndicationsSupported", kGlobalVariableGuid, nullptr, &size, nullptr),
            EFI_INVALID_PARAMETER);
}

TEST(VariableAnswers, LeavesOtherNamesAndVendorsToTheFirmware) {
  VariableAnswers answers;
  size_t size = 8;
  uint64_t value = 0;
  EXPECT_FALSE(answers.Get(u"OsIndications", kGlobalVariableGuid, nullptr, &size, &value));
  EXPECT_FALSE(
      answers.Get(u"OsIndicationsSupported", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid, nullptr, &size, &value));
  EXPECT_FALSE(answers.Set(u"BootOrder", kGlobalVariableGuid, kVariableNvBootRuntime, BytesOf(value)));
}

TEST(VariableAnswers, KeepsWritesWithTheSameAttributesAndRefusesDeletionAndPersistence) {
  VariableAnswers answers;
  const uint32_t support = 0x1;
  EXPECT_EQ(answers.Set(u"BootOptionSupport", kGlobalVariableGuid, kVariableBootRuntime, BytesOf(support)),
            EFI_SUCCESS);
  uint32_t read = 0;
  size_t size = sizeof(read);
  ASSERT_EQ(answers.Get(u"BootOptionSupport", kGlobalVariableGuid, nullptr, &size, &read), EFI_SUCCESS);
  EXPECT_EQ(read, support);

  EXPECT_EQ(answers.Set(u"BootOptionSupport", kGlobalVariableGuid, kVariableNvBootRuntime, BytesOf(support)),
            EFI_WRITE_PROTECTED);
  EXPECT_EQ(answers.Set(u"BootOptionSupport", kGlobalVariableGuid, 0, {}), EFI_WRITE_PROTECTED);
  ASSERT_EQ(answers.Get(u"BootOptionSupport", kGlobalVariableGuid, nullptr, &size, &read), EFI_SUCCESS);
  EXPECT_EQ(read, support);
}

}  // namespace
