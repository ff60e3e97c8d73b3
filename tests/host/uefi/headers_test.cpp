// Every protocol header stands on its own, and the HOB walk keeps inside its records.
#include <gtest/gtest.h>

#include "uefi/block_io.h"
#include "uefi/bytes.h"
#include "uefi/dxe_services.h"
#include "uefi/file_system.h"
#include "uefi/firmware_volume.h"
#include "uefi/graphics_output.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"
#include "uefi/hii_font.h"
#include "uefi/hii_image.h"
#include "uefi/hii_string.h"
#include "uefi/hob.h"
#include "uefi/loaded_image.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"

namespace {

TEST(HobList, WalksRecordsUpToTheEndAndStopsAtAShortOne) {
  ByteWriter list;
  list.U16(Raw(HobType::Handoff)).U16(16).U32(0).U32(9).U32(0x20);  // version 9, boot mode 0x20
  list.U16(Raw(HobType::GuidExtension)).U16(12).U32(0).U32(0xAABBCCDD).Align(8);
  list.U16(Raw(HobType::EndOfList)).U16(8).U32(0);
  list.Fill(kHobListLimit);  // The walk may look that far, never further.
  const auto bytes = list.Take();

  const auto hobs = HobList(bytes.data());
  ASSERT_EQ(hobs.size(), 2u);
  EXPECT_EQ(hobs[0].type, HobType::Handoff);
  EXPECT_EQ(*ReadAt<uint32_t>(hobs[0].body, 4), 0x20u);
  EXPECT_EQ(hobs[1].body.size(), 4u);

  std::vector<uint8_t> shortRecord(kHobListLimit);
  StoreLittleEndian(MutableBytes(shortRecord).first(2), Raw(HobType::Cpu));
  StoreLittleEndian(MutableBytes(shortRecord).subspan(2, 2), 4);  // shorter than its own header
  EXPECT_TRUE(HobList(shortRecord.data()).empty());
  EXPECT_TRUE(HobList(nullptr).empty());
}

}  // namespace
