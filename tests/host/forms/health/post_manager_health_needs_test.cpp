#include "forms/health/post_manager_health_needs.h"

#include <gtest/gtest.h>

#include "protocols/post_manager.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"

namespace {

struct Asked {
  String title;
  String message;
  uint8_t type;
};
std::vector<Asked> gAsked;

Status EFIAPI MsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) {
  gAsked.push_back({title, message, type});
  *chosen = 1;
  return EFI_SUCCESS;
}

TEST(PostManagerHealthNeeds, AsksThePostManagerWhenThereIsOne) {
  HostFirmware firmware;
  gAsked.clear();
  HiiServices hii;
  HiiHandle engineHandle = nullptr;
  EngineStrings strings(hii, engineHandle);
  PostManagerHealthNeeds needs(strings);
  EXPECT_FALSE(needs.PostManagerPresent());
  EXPECT_EQ(needs.PostMsgBox(u"Driver Health", u"text", HealthBoxType::Question).status(), EFI_NOT_FOUND);

  PostManagerProtocol post{};
  post.PostMsgBox = MsgBox;
  auto installed = *InstalledProtocol::Install(post);
  EXPECT_TRUE(needs.PostManagerPresent());
  EXPECT_EQ(*needs.PostMsgBox(u"Driver Health", u"Proceed", HealthBoxType::Question), 1);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].title, u"Driver Health");
  EXPECT_EQ(gAsked[0].message, u"Proceed");
  EXPECT_EQ(gAsked[0].type, 2);
}

}  // namespace
