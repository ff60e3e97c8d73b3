// The user defaults blob: what it holds, how its values find their variables again, and a blob that lies.
#include "tests/host/engine/variables/variables_fixture.h"

namespace variables_test {
namespace {

using namespace engine_variable;

constexpr VariableIndex kPlain = 2;

class UserDefaultsTest : public VariablesFixture {
 protected:
  void SetUp() override {
    for (VariableIndex index = 0; index < kVariableCount; ++index) {
      if (index < kFirstStore && index != kPasswords) Store(index, std::vector<uint8_t>(index % 4, uint8_t(index)));
    }
    std::vector<uint8_t> passwords(kEncodedPasswordsSize + 1, 0x50);
    passwords.back() = 0x01;
    Store(kPasswords, passwords);
    stores.values[NameOf(kFirstStore)] = std::vector<uint8_t>(kStoreSize, 0x11);
    ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  }

  std::vector<uint8_t> Blob() { return Cached(kUserDefaults); }

  UserDefaults user{data, cache, hooks, hooks};
};

TEST_F(UserDefaultsTest, TheBlobHoldsEveryVariableButTheSkippedOnesAndNoPassword) {
  ASSERT_EQ(user.UserDefaultsSave(), EFI_SUCCESS);
  EXPECT_EQ(Stored(kUserDefaults), Blob());

  const std::vector<uint8_t> blob = Blob();
  const auto entries = UserDefaultsParse(blob);
  EXPECT_EQ(LoadLittleEndian(Bytes(blob).first(4)), 26u);
  ASSERT_EQ(entries.size(), 26u);  // 32 variables, of which 3, 4, 7, 8, 11 and 12 stay out
  for (const UserDefaultsEntry& entry : entries) {
    EXPECT_FALSE(UserDefaultsSkips(entry.index));
    EXPECT_EQ(entry.name, data.variables[entry.index].name);
    EXPECT_EQ(entry.vendor, data.variables[entry.index].vendor);
    if (entry.index == kPasswords) {
      std::vector<uint8_t> hidden(kEncodedPasswordsSize, 0);
      hidden.push_back(0x01);
      EXPECT_EQ(Data(entry.value), hidden);
    } else {
      EXPECT_EQ(Data(entry.value), Cached(entry.index));
    }
  }
}

TEST_F(UserDefaultsTest, RestoringFindsValuesByIndexOrByNameAndKeepsThePasswords) {
  (*cache.VarCache())[kFirstStore][0] = 0x77;
  ASSERT_EQ(user.UserDefaultsSave(), EFI_SUCCESS);
  (*cache.VarCache())[kFirstStore][0] = 0x00;
  (*cache.VarCache())[kPlain][0] = 0x00;
  // The passwords changed since the save, and must survive the restore.
  std::fill_n((*cache.VarCache())[kPasswords].begin(), kEncodedPasswordsSize, uint8_t{0x60});
  (*cache.VarCache())[kPasswords][kEncodedPasswordsSize] = 0x02;

  user.UserDefaultsRestore();
  EXPECT_EQ(Cached(kFirstStore)[0], 0x77);
  EXPECT_EQ(Cached(kPlain), Data({2, 2}));
  std::vector<uint8_t> passwords(kEncodedPasswordsSize, 0x60);
  passwords.push_back(0x01);
  EXPECT_EQ(Cached(kPasswords), passwords);
  EXPECT_EQ(hooks.userDefaultsRestored, 1);
  EXPECT_TRUE(hooks.resetPending);

  // The form sets changed: the store moved to another index, and its old index holds another variable.
  std::swap(data.variables[kFirstStore], data.variables[kSecondStore]);
  (*cache.VarCache())[kSecondStore] = *PoolBuffer::CopyOf(std::vector<uint8_t>(kStoreSize, 0));
  const std::vector<uint8_t> other = Cached(kFirstStore);
  user.UserDefaultsRestore();
  EXPECT_EQ(Cached(kSecondStore)[0], 0x77);
  EXPECT_EQ(Cached(kFirstStore), other);
}

TEST_F(UserDefaultsTest, ABlobThatLiesChangesOnlyWhatItWhollyHolds) {
  const auto entry = [](uint32_t index, const VariableRecord& record, std::vector<uint8_t> value) {
    ByteWriter out;
    out.U32(index).U16(uint16_t(value.size())).Write(record.vendor);
    char16_t name[user_defaults::kNameSize / 2] = {};
    TextCopy(name, record.name);
    out.Write(name).Bytes(value);
    return out.Take();
  };
  ByteWriter blob;
  blob.U32(1000);  // more entries than the blob holds
  // An index past the list, matched by size, vendor and name; one that names the blob itself; then one whose size
  // runs past the end.
  blob.Bytes(entry(5000, data.variables[kFirstStore], std::vector<uint8_t>(kStoreSize, 0x99)));
  blob.Bytes(entry(kUserDefaults, data.variables[kUserDefaults], {1, 2, 3}));
  auto cut = entry(kPlain, data.variables[kPlain], {0xAA, 0xAA});
  cut.resize(cut.size() - 1);
  blob.Bytes(cut);
  (*cache.VarCache())[kUserDefaults] = *PoolBuffer::CopyOf(blob.View());

  EXPECT_EQ(UserDefaultsParse(blob.View()).size(), 2u);
  user.UserDefaultsRestore();
  EXPECT_EQ(Cached(kFirstStore), std::vector<uint8_t>(kStoreSize, 0x99));
  EXPECT_EQ(Cached(kPlain), Data({2, 2}));
  EXPECT_EQ(Blob(), Data(blob.View()));

  EXPECT_TRUE(UserDefaultsParse({}).empty());
  (*cache.VarCache())[kUserDefaults] = PoolBuffer();
  hooks.userDefaultsRestored = 0;
  user.UserDefaultsRestore();
  EXPECT_EQ(hooks.userDefaultsRestored, 0);
}

}  // namespace
}  // namespace variables_test
