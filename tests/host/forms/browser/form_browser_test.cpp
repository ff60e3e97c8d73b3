// Form Browser 2 as a driver sees it: SendForm around the graphical setup, BrowserCallback on the browser's copy.
#include "forms/browser/form_browser.h"

#include "tests/host/forms/config/callback_bench.h"

namespace {

using namespace config_fixture;

class FormBrowserTest : public testing::Test, public CallbackBench {
 protected:
  // Runs a BrowserCallback as if from inside a driver's callback.
  Status Callback(size_t* size, char16_t* data, bool retrieve, const Guid* guid = &kStoreGuid,
                  const char16_t* name = u"Store") {
    const FlagScope inside(state.callbackInProgress, true);
    return browser.BrowserCallback(size, data, retrieve, guid, name);
  }
  Status Apply(String blocks) {
    size_t size = (blocks.size() + 1) * sizeof(char16_t);
    return Callback(&size, blocks.data(), false);
  }
};

TEST_F(FormBrowserTest, RetrieveAsksForRoomAndGivesTheBlocksWithoutTheHeader) {
  size_t size = 0;
  EXPECT_EQ(Callback(&size, nullptr, true), EFI_BUFFER_TOO_SMALL);
  const String expected = u"OFFSET=0&WIDTH=8&VALUE=0000000000000005";
  EXPECT_EQ(size, (expected.size() + 1) * sizeof(char16_t));
  std::vector<char16_t> text(size / sizeof(char16_t));
  ASSERT_EQ(Callback(&size, text.data(), true), EFI_SUCCESS);
  EXPECT_EQ(String(text.data()), expected);
  EXPECT_EQ(browser.BrowserCallback(&size, text.data(), true, &kStoreGuid, u"Store"), EFI_UNSUPPORTED)
      << "outside a call";
}

TEST_F(FormBrowserTest, EachBlockLandsAtItsOffsetWithinTheStore) {
  ASSERT_EQ(Apply(u"OFFSET=2&WIDTH=2&VALUE=0201&OFFSET=7&WIDTH=1&VALUE=ee"), EFI_SUCCESS);
  EXPECT_EQ(cache.current[kDriverStore], (std::vector<uint8_t>{0x05, 0, 0x01, 0x02, 0, 0, 0, 0xEE}));

  const auto before = cache.current[kDriverStore];
  EXPECT_EQ(Apply(u"OFFSET=0&WIDTH=1&VALUE=11&OFFSET=7&WIDTH=2&VALUE=0000"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Apply(u"OFFSET=0&WIDTH=1&VALUE=123"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(cache.current[kDriverStore], before) << "a block outside the store changes nothing";

  legacy.exists = false;
  setup.variables[engine_variable::kLegacyDevOrder] = setup.variables[kDriverStore];
  cache.current[engine_variable::kLegacyDevOrder] = {0, 0};
  state.CallbackContextPush(driver.hii, engine_variable::kLegacyDevOrder);
  String blocks = u"OFFSET=0&WIDTH=1&VALUE=7";
  size_t size = (blocks.size() + 1) * sizeof(char16_t);
  EXPECT_EQ(Callback(&size, blocks.data(), false, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(cache.current[engine_variable::kLegacyDevOrder], (std::vector<uint8_t>{0, 0}))
      << "no write once the selected legacy option is gone";
}

TEST_F(FormBrowserTest, TheStoreIsFoundByNameOrByTheRunningCall) {
  size_t size = 0;
  EXPECT_EQ(Callback(&size, nullptr, true, &kStoreGuid, nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Callback(&size, nullptr, true, &kStoreGuid, u"Other"), EFI_NOT_FOUND);
  EXPECT_EQ(Callback(nullptr, nullptr, true), EFI_INVALID_PARAMETER);
  size = 4;
  EXPECT_EQ(Callback(&size, nullptr, true), EFI_INVALID_PARAMETER);

  size = 0;
  ASSERT_EQ(state.CallbackContextPush(driver.hii, kDriverStore), EFI_SUCCESS);
  EXPECT_EQ(Callback(&size, nullptr, true, nullptr, nullptr), EFI_BUFFER_TOO_SMALL);
  state.CallbackContextPop();
  // A UEFI variable store named by the context is no store of the browser's.
  setup.variables[kDriverStore + 1].flags.efiVarStore = true;
  ASSERT_EQ(state.CallbackContextPush(driver.hii, kDriverStore + 1), EFI_SUCCESS);
  EXPECT_EQ(Callback(&size, nullptr, true, nullptr, nullptr), EFI_INVALID_PARAMETER);
  state.CallbackContextPop();
  size = 0;
  ASSERT_EQ(state.CallbackContextPush(driver.hii, kVariableCount + 3), EFI_SUCCESS);
  EXPECT_EQ(Callback(&size, nullptr, true, nullptr, nullptr), EFI_SUCCESS) << "no record: nothing to do";
}

TEST_F(FormBrowserTest, SendFormRunsSetupForItsFormSetsAndGivesTheCallerItsLevelBack) {
  host.formSetHandle = driver.hii;
  const HiiHandle handles[] = {reinterpret_cast<HiiHandle>(0x10), driver.hii, reinterpret_cast<HiiHandle>(0x30)};
  FormBrowser2Protocol& protocol = browser.protocol();
  BrowserActionRequest request = BrowserActionRequest::None;
  cache.exists = false;
  host.resetRequested = true;
  {
    const TplGuard raised(Tpl::Callback);
    EXPECT_EQ(protocol.SendForm(&protocol, handles, 3, nullptr, 0, nullptr, &request), EFI_SUCCESS);
    EXPECT_EQ(firmware.tpl(), Tpl::Callback);
  }
  EXPECT_EQ(host.tplDuringRun, Tpl::Application);
  EXPECT_EQ(host.runs, 1);
  EXPECT_EQ(cache.rebuilds, 1);
  EXPECT_EQ(request, BrowserActionRequest::Reset);
  EXPECT_TRUE(browser.AcceptedHandles().empty());

  EXPECT_EQ(protocol.SendForm(&protocol, handles, 0, nullptr, 0, nullptr, nullptr), EFI_INVALID_PARAMETER);
  const HiiHandle none[] = {reinterpret_cast<HiiHandle>(0x10)};
  EXPECT_EQ(protocol.SendForm(&protocol, none, 1, nullptr, 0, nullptr, nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(host.runs, 1);

  host.inSetup = true;
  EXPECT_EQ(protocol.SendForm(&protocol, handles, 3, nullptr, 0, nullptr, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(host.messages,
            std::vector<String>{u"SendForm Unsupported: SendForm Not suppored Nestedly or from Valid Setup Context!"});
}

TEST_F(FormBrowserTest, AnotherDriversBrowserIsRemoved) {
  FormBrowser2Protocol other{};
  auto installed = InstalledProtocol::Install(other);
  ASSERT_TRUE(installed);
  FormBrowser::FormBrowserUninstallOthers();
  EXPECT_FALSE(ProtocolExists(FormBrowser2Protocol::kGuid));
  FormBrowser::FormBrowserUninstallOthers();  // with none installed, nothing happens
}

}  // namespace
