// The defaults: storage, question defaults and the platform's default stores in layers, the default orders, the
// passwords that no default may touch, and the reload before a boot.
#include "engine/variables/nvar_image.h"
#include "tests/host/engine/variables/variables_fixture.h"

namespace variables_test {
namespace {

using namespace engine_variable;

constexpr VariableIndex kPlain = 2;

class VariableDefaultsTest : public VariablesFixture {
 protected:
  void SetUp() override { stores.values[NameOf(kFirstStore)] = std::vector<uint8_t>(kStoreSize, 0x11); }

  void SeedStore(const Variable& store, std::initializer_list<NvarImageVariable> variables) {
    const auto image = NvarImageWrite(std::vector<NvarImageVariable>(variables));
    ASSERT_TRUE(image);
    firmware.variables().Seed(store.name, store.vendor, kVariableNvBootRuntime, *image);
  }
  NvarImageVariable Named(VariableIndex index, const std::vector<uint8_t>& value) {
    return {data.variables[index].name, data.variables[index].vendor, value};
  }
};

TEST_F(VariableDefaultsTest, DefaultsLayerStorageQuestionsAndThePlatformStores) {
  Store(kPlain, Data({1, 2, 3, 4}));
  AddPage({{kPlain, 1, {0xA1}, {0xB1}}, {kFirstStore, 14, {0xA2, 0xA2}, {0xB2, 0xB2}}, {9, 2, {0xA3}, {0xB3}}});
  const std::vector<uint8_t> longer = {0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1};
  const std::vector<uint8_t> shorter = {0xD1};
  SeedStore(kStdDefaultsVariable, {Named(kPlain, longer), Named(kFirstStore, shorter)});
  SeedStore(kMfgDefaultsVariable, {Named(kPlain, shorter)});

  ASSERT_EQ(defaults.VarDefaultsBuild(), EFI_SUCCESS);
  VarCacheArray* standard = cache.VarCacheStd();
  VarCacheArray* manufacturing = cache.VarCacheMfg();
  EXPECT_EQ(Entry(standard, kPlain), longer);                         // a longer store value replaces the entry
  EXPECT_EQ(Entry(manufacturing, kPlain), Data({0xD1, 0xA1, 3, 4}));  // a shorter one covers its start
  std::vector<uint8_t> store(kStoreSize, 0x11);
  store[14] = store[15] = 0xB2;
  store[0] = 0xD1;
  EXPECT_EQ(Entry(standard, kFirstStore), store);
  EXPECT_EQ(Entry(manufacturing, kFirstStore)[14], 0xA2);
  EXPECT_EQ(Entry(standard, 9), Data({0, 0, 0xB3}));  // a variable without a stored value grows from nothing
  EXPECT_EQ(hooks.defaultsPrepared, 1);

  // The cache takes what storage lacks from the standard defaults.
  ASSERT_EQ(cache.VarCacheBuild(cache.VarCacheStd()), EFI_SUCCESS);
  EXPECT_EQ(Cached(9), Data({0, 0, 0xB3}));
  EXPECT_EQ(Cached(kPlain), Data({1, 2, 3, 4}));
}

TEST_F(VariableDefaultsTest, LanguageAndOrdersTakeNoQuestionDefaults) {
  Store(kLanguage, Data(std::string("fr-FR", 6)));
  Store(kBootOrder, Data({1, 0}));
  AddPage({{kLanguage, 0, {9}, {9}}, {kBootOrder, 0, {9}, {9}}, {kLegacyDevOrder, 0, {9}, {9}}});
  firmware.variables().Seed(kDefaultBootOrder.name, kDefaultBootOrder.vendor, kVariableNvBoot, Data({3, 0, 1, 0}));
  firmware.variables().Seed(kDefaultDriverOrder.name, kDefaultDriverOrder.vendor, kVariableNvBoot, Data({0x11, 0}));

  ASSERT_EQ(defaults.VarDefaultsBuild(), EFI_SUCCESS);
  EXPECT_EQ(Entry(cache.VarCacheStd(), kLanguage), Data(std::string("fr-FR", 6)));
  EXPECT_EQ(data.languageAtDefaults, Data(std::string("fr-FR", 6)));
  EXPECT_EQ(Entry(cache.VarCacheStd(), kBootOrder), Data({3, 0, 1, 0}));
  EXPECT_EQ(Entry(cache.VarCacheStd(), kDriverOrder), Data({0x11, 0}));
  EXPECT_TRUE(Entry(cache.VarCacheStd(), kLegacyDevOrder).empty());
  for (const VariableIndex order : {kBootOrder, kLegacyDevOrder, kDriverOrder}) {
    EXPECT_TRUE(Entry(cache.VarCacheMfg(), order).empty()) << order;
  }
}

TEST_F(VariableDefaultsTest, NoDefaultChangesOrSetsAPassword) {
  std::vector<uint8_t> passwords(kEncodedPasswordsSize + 1, 0x50);
  passwords.back() = 0x01;
  Store(kPasswords, passwords);
  // Password questions default to empty text, and the store holds other passwords and a longer variable.
  AddPage({{kPasswords, 0, std::vector<uint8_t>(40), std::vector<uint8_t>(40)},
           {kPasswords, 40, std::vector<uint8_t>(40), std::vector<uint8_t>(40)},
           {kPasswords, 78, {0xA0, 0xA0, 0xA0}, {0xB0, 0xB0, 0xB0}}});
  std::vector<uint8_t> platform(kEncodedPasswordsSize + 4, 0xEE);
  SeedStore(kStdDefaultsVariable, {Named(kPasswords, platform)});

  ASSERT_EQ(defaults.VarDefaultsBuild(), EFI_SUCCESS);
  std::vector<uint8_t> standard(passwords.begin(), passwords.begin() + kEncodedPasswordsSize);
  standard.insert(standard.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  EXPECT_EQ(Entry(cache.VarCacheStd(), kPasswords), standard);
  std::vector<uint8_t> manufacturing = passwords;
  manufacturing.back() = 0xA0;
  EXPECT_EQ(Entry(cache.VarCacheMfg(), kPasswords), manufacturing);

  // Without stored passwords a default brings none.
  ASSERT_EQ((Variable{data.variables[kPasswords].name.c_str(), kEngineVendor}.Delete()), EFI_SUCCESS);
  ASSERT_EQ(defaults.VarDefaultsBuild(), EFI_SUCCESS);
  std::vector<uint8_t> none(kEncodedPasswordsSize, 0);
  none.insert(none.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  EXPECT_EQ(Entry(cache.VarCacheStd(), kPasswords), none);
}

TEST_F(VariableDefaultsTest, TheDefaultLegacyOrderIsLaidOutAsTheCurrentOne) {
  const Variable& current = kLegacyDevOrderVariable;
  const Variable& platform = kDefaultLegacyDevOrder;
  auto seed = [&](const Variable& variable, const std::vector<uint8_t>& value) {
    firmware.variables().Seed(variable.name, variable.vendor, kVariableNvBoot, value);
  };
  // Current: a USB hard disk group, a CD group, a SATA hard disk group. The default lists them in another order.
  const std::vector<uint8_t> usbDisk = {2, 0, 0, 0, 4, 0, 7, 0};
  const std::vector<uint8_t> cd = {3, 0, 0, 0, 4, 0, 9, 0};
  const std::vector<uint8_t> sataDisk = {2, 0, 0, 0, 4, 0, 1, 0};
  const std::vector<uint8_t> sataDefault = {2, 0, 0, 0, 4, 0, 2, 0};
  const std::vector<uint8_t> usbDefault = {2, 0, 0, 0, 4, 0, 8, 0};
  const auto join = [](std::initializer_list<std::vector<uint8_t>> groups) {
    std::vector<uint8_t> all;
    for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
    return all;
  };
  legacy.usb = {7, 8};
  seed(current, join({usbDisk, cd, sataDisk}));
  seed(platform, join({sataDefault, cd, usbDefault}));
  EXPECT_EQ(Data(*defaults.DefaultLegacyDevOrderArranged()), join({usbDefault, cd, sataDefault}));

  // A default without a group of some type keeps the current order.
  seed(platform, join({sataDefault, sataDefault, usbDefault}));
  EXPECT_EQ(Data(*defaults.DefaultLegacyDevOrderArranged()), join({usbDisk, cd, sataDisk}));

  // A malformed default group, another size, or no BBS table gives no default at all.
  seed(platform, join({sataDefault, {3, 0, 0, 0, 0, 0, 9, 0}, usbDefault}));
  EXPECT_FALSE(defaults.DefaultLegacyDevOrderArranged());
  seed(platform, join({sataDefault, cd}));
  EXPECT_FALSE(defaults.DefaultLegacyDevOrderArranged());
  seed(platform, join({usbDefault, cd, sataDefault}));
  legacy.available = false;
  EXPECT_FALSE(defaults.DefaultLegacyDevOrderArranged());
}

TEST_F(VariableDefaultsTest, PagesAddedLaterApplyTheirDefaults) {
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  ASSERT_EQ(defaults.VarDefaultsBuild(), EFI_SUCCESS);
  const size_t before = data.variables.size();
  data.variables.push_back({.vendor = kOtherVendor, .name = u"Added", .size = 2});
  ASSERT_EQ(growth.CachesResize(data.variables.size()), EFI_SUCCESS);
  ASSERT_EQ(growth.VariableLoad(kVariableCount), EFI_SUCCESS);
  const PageIndex page = AddPage({{kVariableCount, 1, {0xA1}, {0xB1}}, {kPlain, 0, {0xA2}, {0xB2}}});

  growth.ControlDefaultsApply(page, before);
  EXPECT_EQ(Entry(cache.VarCacheMfg(), kVariableCount), Data({0, 0xA1}));
  EXPECT_EQ(Entry(cache.VarCacheStd(), kVariableCount), Data({0, 0xB1}));
  EXPECT_EQ(Cached(kVariableCount), Data({0, 0xB1}));  // new: its default is its value
  EXPECT_EQ(Entry(cache.VarCacheStd(), kPlain), Data({0xB2}));
  EXPECT_TRUE(Cached(kPlain).empty());
}

class Reload : public FormReload {
 public:
  Status HiiParseAllFormSets() override {
    steps += "parse ";
    return parse;
  }
  void FormOpenCallbacks() override { steps += "open "; }
  void RetrieveCallbacks() override { steps += "retrieve "; }

  std::string steps;
  Status parse = EFI_SUCCESS;
};

TEST_F(VariableDefaultsTest, AReloadRebuildsEverythingAndStoresShortPasswordsAtFullSize) {
  Reload forms;
  EngineReload reload(forms, cache, defaults);
  std::vector<uint8_t> older(kEncodedPasswordsSize, 0x50);
  Store(kPasswords, older);
  AddPage({{kPlain, 0, {0xA1}, {0xB1}}});
  forms.parse = EFI_NOT_FOUND;

  EXPECT_EQ(reload.EngineDataReload(), EFI_NOT_FOUND);
  EXPECT_EQ(forms.steps, "parse open retrieve ");
  EXPECT_EQ(Cached(kPlain), Data({0xB1}));
  older.push_back(0);
  EXPECT_EQ(Stored(kPasswords), older);
  EXPECT_EQ(Entry(cache.VarCacheStd(), kPasswords), older);
  EXPECT_EQ(Entry(cache.VarCacheMfg(), kPasswords), older);
}

}  // namespace
}  // namespace variables_test
