// Images are read when their set opens, served by id while it is open and let go with its last user.
#include "board/devices/image_library.h"

#include <gtest/gtest.h>

namespace {

constexpr Guid kOtherSet = "11111111-2222-3333-4444-555555555555"_guid;
constexpr Guid kCursorFile = "00000000-0000-0000-0000-000000000001"_guid;
constexpr Guid kMissingFile = "00000000-0000-0000-0000-000000000002"_guid;

constexpr BoardImage kImages[] = {
    {kSetupImageSetGuid, kImageCursor, kCursorFile},
    {kSetupImageSetGuid, kImageCursorOverActive, kMissingFile},
};

TEST(ImageLibrary, ServesTheImagesOfAnOpenSetAndReadsEachFileOncePerOpening) {
  int reads = 0;
  ImageLibrary library(kImages, [&](const Guid& file) -> Result<std::vector<uint8_t>> {
    ++reads;
    if (file == kCursorFile) return std::vector<uint8_t>{0x89, 'P', 'N', 'G'};
    return EFI_NOT_FOUND;
  });

  EXPECT_EQ(library.Get(kSetupImageSetGuid, kImageCursor).status(), EFI_NOT_FOUND);
  EXPECT_EQ(library.Open(kOtherSet), EFI_NOT_FOUND);
  ASSERT_EQ(library.Open(kSetupImageSetGuid), EFI_SUCCESS);
  ASSERT_EQ(library.Open(kSetupImageSetGuid), EFI_SUCCESS);
  EXPECT_EQ(reads, 2);

  const auto cursor = library.Get(kSetupImageSetGuid, kImageCursor);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->size(), 4u);
  EXPECT_EQ((*cursor)[1], 'P');
  EXPECT_EQ(library.Get(kSetupImageSetGuid, kImageCursorOverActive).status(), EFI_NOT_FOUND);
  EXPECT_EQ(library.Get(kSetupImageSetGuid, 1).status(), EFI_NOT_FOUND);

  EXPECT_EQ(library.Close(kSetupImageSetGuid), EFI_SUCCESS);
  EXPECT_TRUE(library.Get(kSetupImageSetGuid, kImageCursor));  // One user is left.
  EXPECT_EQ(library.Close(kSetupImageSetGuid), EFI_SUCCESS);
  EXPECT_EQ(library.Get(kSetupImageSetGuid, kImageCursor).status(), EFI_NOT_FOUND);
  EXPECT_EQ(library.Close(kSetupImageSetGuid), EFI_NOT_STARTED);
}

}  // namespace
