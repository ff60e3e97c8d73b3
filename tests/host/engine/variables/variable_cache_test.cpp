// The variable cache: value ranges, the language and order conversions, reading and writing storage, and builds.
#include "tests/host/engine/variables/variables_fixture.h"

namespace variables_test {
namespace {

using namespace engine_variable;

constexpr VariableIndex kPlain = 2;
constexpr VariableIndex kQuiet = 4;

class VariableCacheTest : public VariablesFixture {
 protected:
  void SetUp() override {
    stores.values[NameOf(kFirstStore)] = std::vector<uint8_t>(kStoreSize, 0x11);
    stores.values[NameOf(kSecondStore)] = std::vector<uint8_t>(kStoreSize, 0x22);
    ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  }
};

TEST_F(VariableCacheTest, RangesGrowEntriesAndReadZerosOutsideThem) {
  const uint8_t value[] = {0xAB, 0xCD};
  ASSERT_EQ(cache.VarCacheSetValue(kPlain, 10, value), EFI_SUCCESS);
  EXPECT_EQ(Cached(kPlain), Data({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD}));

  (*cache.VarCache())[kPlain] = *PoolBuffer::CopyOf(Data({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(cache.VarCacheGetValue(kPlain, 10, out), EFI_SUCCESS);
  EXPECT_EQ(Data(out), Data({10, 0, 0, 0}));
  ASSERT_EQ(cache.VarCacheGetValue(kPlain, 200, out), EFI_SUCCESS);
  EXPECT_EQ(Data(out), Data({0, 0, 0, 0}));

  EXPECT_EQ(cache.VarCacheSetValue(kVariableCount, 0, value), EFI_INVALID_PARAMETER);
  EXPECT_EQ(cache.VarCacheSetValue(kPlain, 0, {}), EFI_INVALID_PARAMETER);
  EXPECT_EQ(cache.VarCacheGetValue(kPlain, 0, {}), EFI_INVALID_PARAMETER);
  // An entry that storage cannot fill has nothing to read.
  EXPECT_EQ(cache.VarCacheGetValue(9, 0, out), EFI_INVALID_PARAMETER);
}

TEST_F(VariableCacheTest, OnlySettingsFireTheHookAndLeaveChangesPending) {
  const uint8_t value[] = {1};
  ASSERT_EQ(cache.VarCacheSetValue(kQuiet, 0, value), EFI_SUCCESS);
  EXPECT_EQ(Cached(kQuiet), Data({1}));
  EXPECT_EQ(hooks.valueChanged, 0);
  EXPECT_FALSE(cache.changesPending());

  ASSERT_EQ(cache.VarCacheSetValueRaw(kSecondStore, 0, value), EFI_SUCCESS);
  EXPECT_EQ(hooks.valueChanged, 0);
  ASSERT_EQ(cache.VarCacheSetValue(kSecondStore, 0, value), EFI_SUCCESS);
  EXPECT_EQ(hooks.valueChanged, 1);
  EXPECT_TRUE(cache.changesPending());
}

TEST_F(VariableCacheTest, TheLanguageIsAPositionInTheListAndIsStoredAtOnce) {
  const uint16_t third = 2;
  ASSERT_EQ(cache.VarCacheSetValue(kLanguage, 0, BytesOf(third)), EFI_SUCCESS);
  EXPECT_EQ(Stored(kLanguage), Data(std::string("zh-cht", 7)));
  EXPECT_EQ(Cached(kLanguage), Data(std::string("zh-cht", 7)));
  EXPECT_EQ(hooks.redraws, 1);

  uint8_t out[4] = {};
  ASSERT_EQ(cache.VarCacheGetValue(kLanguage, 0, out), EFI_SUCCESS);
  EXPECT_EQ(Data(out), Data({2, 0, 0, 0}));

  // A shorter code leaves nothing of the longer one behind, in the cache or in storage.
  const uint16_t first = 0;
  ASSERT_EQ(cache.VarCacheSetValue(kLanguage, 0, BytesOf(first)), EFI_SUCCESS);
  EXPECT_EQ(Cached(kLanguage), Data(std::string("en-US", 6)));
  EXPECT_EQ(Stored(kLanguage), Data(std::string("en-US", 6)));

  const uint16_t beyond = 4;
  EXPECT_EQ(cache.VarCacheSetValue(kLanguage, 0, BytesOf(beyond)), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Cached(kLanguage), Data(std::string("en-US", 6)));

  // A code that is not in the list, even one without its terminator, reads back as it is.
  (*cache.VarCache())[kLanguage] = *PoolBuffer::CopyOf(Data(std::string("de-DE")));
  ASSERT_EQ(cache.VarCacheGetValue(kLanguage, 0, out), EFI_SUCCESS);
  EXPECT_EQ(Data(out), Data(std::string("de-D")));
}

TEST_F(VariableCacheTest, PlainVariablesKeepTheirAttributesAndAnyStoredSize) {
  const std::vector<uint8_t> longer(100, 0x5A);
  Store(kPlain, longer, kVariableNvBootRuntime);
  cache.VarCacheReloadOne(kPlain);
  EXPECT_EQ(Cached(kPlain), longer);
  EXPECT_EQ(data.variables[kPlain].attributes, kVariableNvBootRuntime);

  const uint8_t value[] = {7};
  ASSERT_EQ(cache.VarCacheSetValue(kPlain, 0, value), EFI_SUCCESS);
  ASSERT_EQ(cache.VarWriteByIndex(kPlain, (*cache.VarCache())[kPlain]), EFI_SUCCESS);
  EXPECT_EQ(firmware.variables().Find(NameOf(kPlain), kEngineVendor)->attributes, kVariableNvBootRuntime);
  EXPECT_EQ(Stored(kPlain)->front(), 7);
}

TEST_F(VariableCacheTest, WritesGoToTheirStorageAndAreReadBack) {
  const std::vector<uint8_t> value(kStoreSize, 0x33);
  ASSERT_EQ(cache.VarWriteByIndex(kFirstStore, value), EFI_SUCCESS);
  EXPECT_EQ(stores.values[NameOf(kFirstStore)], value);
  EXPECT_EQ(Cached(kFirstStore), value);

  // A record that is never written gets its stored value back.
  data.variables[kPlain].flags.neverWritten = true;
  Store(kPlain, Data({1, 2}));
  EXPECT_EQ(cache.VarWriteByIndex(kPlain, Data({9, 9})), EFI_SUCCESS);
  EXPECT_EQ(Stored(kPlain), Data({1, 2}));
  EXPECT_EQ(Cached(kPlain), Data({1, 2}));

  EXPECT_EQ(cache.VarWriteByIndex(kVariableCount, value), EFI_INVALID_PARAMETER);
  EXPECT_EQ(cache.VarWriteByIndex(kPlain, {}), EFI_INVALID_PARAMETER);
}

TEST_F(VariableCacheTest, AFailingDriverChangesNoOtherVariable) {
  const std::vector<uint8_t> before = Cached(kSecondStore);
  stores.failWrites = EFI_DEVICE_ERROR;
  (*cache.VarCache())[kFirstStore][0] = 0x44;
  EXPECT_EQ(cache.VarWriteByIndex(kFirstStore, (*cache.VarCache())[kFirstStore]), EFI_DEVICE_ERROR);
  EXPECT_EQ(Cached(kFirstStore)[0], 0x44);  // the change is kept for another try
  EXPECT_EQ(Cached(kSecondStore), before);

  firmware.faults().FailAll("SetVariable", EFI_DEVICE_ERROR, NameOf(kPlain));
  EXPECT_EQ(cache.VarWriteByIndex(kPlain, Data({1})), EFI_DEVICE_ERROR);

  // A driver that answers with the wrong size gives a value of its store's size; one that fails gives none.
  stores.failWrites = EFI_SUCCESS;
  stores.answerSize = 3;
  cache.VarCacheReloadOne(kFirstStore);
  EXPECT_EQ(Cached(kFirstStore), Data({0x11, 0x11, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  stores.answerSize = 1000;
  cache.VarCacheReloadOne(kSecondStore);
  EXPECT_EQ(Cached(kSecondStore).size(), kStoreSize);
  stores.answerSize.reset();
  stores.failReads = EFI_DEVICE_ERROR;
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  EXPECT_TRUE(Cached(kFirstStore).empty());
}

TEST_F(VariableCacheTest, ABuildFillsGapsFromTheSourceAndMarksSwitchedOffOptions) {
  Store(kBootOrder, Data({1, 0, 2, 0, 3, 0}));
  Store(kDriverOrder, Data({0x10, 0, 0x11, 0}));
  // Two groups; the second's devices 0x0105 is switched off; a third group's length runs past the end.
  Store(kLegacyDevOrder, Data({2, 0, 0, 0, 6, 0, 0x03, 0x00, 0x04, 0x00,  //
                               5, 0, 0, 0, 4, 0, 0x05, 0x01,              //
                               6, 0, 0, 0, 9, 0, 0x07, 0x01}));
  VarCacheArray source(kVariableCount);
  source[kPlain] = *PoolBuffer::CopyOf(Data({0x42}));
  source[kFirstStore] = *PoolBuffer::CopyOf(Data({0x99}));

  ASSERT_EQ(cache.VarCacheBuild(&source), EFI_SUCCESS);
  EXPECT_EQ(Cached(kPlain), Data({0x42}));
  EXPECT_EQ(Cached(kFirstStore), std::vector<uint8_t>(kStoreSize, 0x11));  // stored values win
  EXPECT_EQ(Cached(kBootOrder), Data({1, 0, 0xFF, 0xFF, 3, 0}));
  EXPECT_EQ(Cached(kDriverOrder), Data({0x10, 0, 0xFE, 0xFF}));
  EXPECT_EQ(Cached(kLegacyDevOrder), Data({2, 0, 0, 0, 6, 0, 0x03, 0x00, 0x04, 0x00,  //
                                           5, 0, 0, 0, 4, 0, 0xFF, 0xFF,              //
                                           6, 0, 0, 0, 9, 0, 0xFF, 0xFF}));
}

TEST_F(VariableCacheTest, OrderRowsAreConvertedToWholeImages) {
  Store(kBootOrder, Data({1, 0, 2, 0, 3, 0}));
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  const uint16_t option = 3;
  ASSERT_EQ(cache.VarCacheSetValue(kBootOrder, 2, BytesOf(option)), EFI_SUCCESS);
  EXPECT_EQ(Cached(kBootOrder), Data({1, 0, 3, 0, 3, 0}));
  // A row that the conversion refuses changes nothing.
  EXPECT_EQ(cache.VarCacheSetValue(kBootOrder, 6, BytesOf(option)), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Cached(kBootOrder), Data({1, 0, 3, 0, 3, 0}));
}

TEST_F(VariableCacheTest, StoredValuesAreReadAgainOnlyBeforeSetup) {
  Store(kPlain, Data({1}));
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  VarCacheArray stored;
  Store(kPlain, Data({2}));
  ASSERT_EQ(cache.VarCacheCopyStored(stored), EFI_SUCCESS);
  EXPECT_EQ(Entry(&stored, kPlain), Data({1}));

  post.state = PostState::EnteringSetup;
  ASSERT_EQ(cache.VarCacheCopyStored(stored), EFI_SUCCESS);
  EXPECT_EQ(Entry(&stored, kPlain), Data({2}));

  // The dynamic page count is the running setup's own.
  data.variables[kDynamicPageCount].flags.efiVarStore = true;
  Store(kDynamicPageCount, Data({5, 0, 9}));
  const uint16_t pages = 3;
  ASSERT_EQ(cache.VarCacheSetValueRaw(kDynamicPageCount, 0, BytesOf(pages)), EFI_SUCCESS);
  ASSERT_EQ(cache.VarCacheCopyStored(stored), EFI_SUCCESS);
  EXPECT_EQ(Entry(&stored, kDynamicPageCount), Data({3, 0, 9}));
}

TEST_F(VariableCacheTest, CopiesAndTheResetFlagStore) {
  EXPECT_EQ(Data(*cache.VarCacheGetCopy(kFirstStore, 4)), std::vector<uint8_t>(4, 0x11));
  EXPECT_EQ(cache.VarCacheGetCopy(kFirstStore, 100)->size(), kStoreSize);
  EXPECT_EQ(cache.VarCacheGetCopy(kPlain).status(), EFI_NOT_FOUND);
  Store(kPlain, Data({8}));
  EXPECT_EQ(Data(*cache.VarReadCachedOrStored(kPlain)), Data({8}));

  EXPECT_FALSE(cache.VarFindResetFlagStore());
  data.variables[kSecondStore].storeId = kResetFlagStoreId;
  const auto found = cache.VarFindResetFlagStore();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->second, kSecondStore);

  cache.VarCacheFree();
  EXPECT_EQ(cache.VarCacheGetCopy(kFirstStore).status(), EFI_NOT_READY);
  uint8_t out[1];
  EXPECT_EQ(cache.VarCacheGetValue(kFirstStore, 0, out), EFI_NOT_READY);
}

TEST_F(VariableCacheTest, NewVariablesAreReadIntoAllThreeArrays) {
  ASSERT_EQ(defaults.VarDefaultsBuild(), EFI_SUCCESS);
  data.variables.push_back({.vendor = kOtherVendor, .name = u"Added", .size = 2});
  data.variables.push_back({.vendor = kOtherVendor, .name = u"Missing", .size = 2});
  stores.values[u"Added"] = Data({5, 6});
  ASSERT_EQ(growth.CachesResize(kVariableCount + 2), EFI_SUCCESS);
  ASSERT_EQ(growth.VariableLoad(kVariableCount), EFI_SUCCESS);
  ASSERT_EQ(growth.VariableLoad(kVariableCount + 1), EFI_SUCCESS);
  for (VarCacheArray* array : {cache.VarCache(), cache.VarCacheStd(), cache.VarCacheMfg()}) {
    ASSERT_EQ(array->size(), kVariableCount + 2);
    EXPECT_EQ(Entry(array, kVariableCount), Data({5, 6}));
    EXPECT_TRUE(Entry(array, kVariableCount + 1).empty());
  }
  EXPECT_EQ(growth.VariableLoad(kVariableCount + 2), EFI_INVALID_PARAMETER);
}

}  // namespace
}  // namespace variables_test
