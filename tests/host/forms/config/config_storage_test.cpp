// Reading and writing a driver's store through the host's Config Routing.
#include "forms/config/config_storage.h"

#include "tests/host/forms/config/config_fixtures.h"

namespace {

using namespace config_fixture;

class ConfigStorageTest : public testing::Test, public HiiHost {
 protected:
  TestDriver driver{database, routing.protocol(), {0x10, 0x11, 0x12, 0x13}};
};

TEST_F(ConfigStorageTest, ReadsARangeAndWritesTheWholeStoreLastByteFirst) {
  const VariableRecord record = driver.Record();
  const auto header = storage.ConfigHdrBuild(record);
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->starts_with(u"GUID=718a0e5c4b2d364f9a1e7b3c0d2e4f58&NAME=00530074006f00720065&PATH=010415"));

  const auto read = storage.HiiConfigRead(record, 1, 2);
  ASSERT_TRUE(read);
  EXPECT_TRUE(BytesEqual(*read, std::vector<uint8_t>{0x11, 0x12}));
  ASSERT_EQ(driver.extracts.size(), 1u);
  EXPECT_TRUE(driver.extracts[0].ends_with(u"&OFFSET=1&WIDTH=2"));
  EXPECT_FALSE(state.callbackInProgress);
  EXPECT_EQ(state.Depth(), 0u);

  driver.store.resize(2);
  const uint8_t value[] = {0x01, 0x02};
  VariableRecord two = driver.Record();
  EXPECT_EQ(storage.HiiConfigWrite(two, value), EFI_SUCCESS);
  ASSERT_EQ(driver.routes.size(), 1u);
  EXPECT_TRUE(driver.routes[0].ends_with(u"&OFFSET=0&WIDTH=2&VALUE=0201"));
  EXPECT_EQ(driver.store, (std::vector<uint8_t>{0x01, 0x02}));
}

TEST_F(ConfigStorageTest, TheNetworkDriversStoreIsNeverWritten) {
  VariableRecord undi = driver.Record(u"UndiNVData");
  undi.vendor = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;
  const uint8_t value[] = {0xEE};
  EXPECT_EQ(storage.HiiConfigWrite(undi, value), EFI_SUCCESS);
  EXPECT_TRUE(driver.routes.empty());
}

TEST_F(ConfigStorageTest, FailuresAreReturnedAndTheFlagsRestored) {
  VariableRecord orphan = driver.Record();
  orphan.owner = reinterpret_cast<HiiHandle>(0x1234);
  EXPECT_TRUE(Failed(storage.HiiConfigRead(orphan, 0, 1).status()));
  // A range outside the store: the driver refuses, and nothing is returned.
  EXPECT_TRUE(Failed(storage.HiiConfigRead(driver.Record(), 3, 4).status()));
  state.callbackInProgress = true;
  EXPECT_TRUE(storage.HiiConfigRead(driver.Record(), 0, 1));
  EXPECT_TRUE(state.callbackInProgress) << "a nested user leaves the flag set";
}

TEST_F(ConfigStorageTest, AShortAnswerStillFillsTheWidthAskedFor) {
  const String header = *storage.ConfigHdrBuild(driver.Record());
  driver.answer = header + u"&OFFSET=0&WIDTH=4&VALUE=0102";
  const auto number = storage.HiiConfigRead(driver.Record(), 0, 4);
  ASSERT_TRUE(number);
  EXPECT_TRUE(BytesEqual(*number, std::vector<uint8_t>{0x02, 0x01, 0, 0}));

  // A name/value store's record names its value by a string of its package.
  VariableRecord nameValue = driver.Record(u"");
  nameValue.flags.nameValue = true;
  nameValue.nameValueName = strings.NewStringAllLanguages(driver.hii, u"Speed");
  driver.answer = header + u"&Speed=5";
  const auto value = storage.HiiConfigRead(nameValue, 0, 2);
  ASSERT_TRUE(value);
  EXPECT_TRUE(BytesEqual(*value, std::vector<uint8_t>{0x05, 0}));
  EXPECT_TRUE(driver.extracts.back().ends_with(u"&Speed")) << "a name/value request names its value";

  const uint8_t small[] = {0x01, 0x02};
  (void)storage.HiiConfigWrite(nameValue, small);
  const char16_t text[] = {u'A', u'b', 0, u'Z', 0, 0};
  (void)storage.HiiConfigWrite(nameValue, BytesOfElements(std::u16string_view(text, 6)));
  ASSERT_EQ(driver.routes.size(), 2u);
  EXPECT_TRUE(driver.routes[0].ends_with(u"&Speed=0201&"));
  EXPECT_TRUE(driver.routes[1].ends_with(u"&Speed=00410062&")) << "a longer value is text up to its end";

  driver.answer = header + u"&Other=5";
  EXPECT_EQ(storage.HiiConfigRead(nameValue, 0, 2).status(), EFI_NOT_FOUND);
  nameValue.nameValueName = 0x4444;
  EXPECT_EQ(storage.HiiConfigRead(nameValue, 0, 2).status(), EFI_NOT_FOUND) << "a value without a name";
  driver.answer = u"NAME=00&GUID=00";
  EXPECT_EQ(storage.HiiConfigRead(driver.Record(), 0, 2).status(), EFI_NOT_FOUND);
}

TEST(VarIsNvram, FixedIndicesAndFlaggedRecordsArePlainVariables) {
  VariableRecord record;
  EXPECT_TRUE(VarIsNvram(7, record));
  EXPECT_TRUE(VarIsNvram(50, record));
  EXPECT_FALSE(VarIsNvram(16, record));
  record.flags.efiVarStore = true;
  EXPECT_TRUE(VarIsNvram(16, record));
}

}  // namespace
