/*
 * Drives the host's HII database through its protocol functions: package lists go in, come out
 * byte for byte, are found by package type, updated and removed, while registered callbacks hear
 * of the changes. Each test gets a fresh database from the fixture, whose helpers add a list or
 * export one in two calls. The callback has no context argument, so it appends to a file-level
 * vector that the fixture clears after each test. The shared builders supply both the input and
 * the expected bytes.
 */
#include "tests/support/hii/hii_database.h"

#include <gtest/gtest.h>

#include "tests/host/support/hii/hii_fixtures.h"

namespace {

using namespace hii_fixture;

struct Notified {
  HiiPackageType type;
  HiiHandle handle;
  HiiNotifyType why;
  // A copy of the whole package, header included, so it can be compared with a builder's bytes
  // even after the database has dropped the package.
  std::vector<uint8_t> package;
};
std::vector<Notified> gNotified;

Status EFIAPI Record(HiiPackageType type, const Guid*, const HiiPackageHeader* package, HiiHandle handle,
                     HiiNotifyType why) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(package);
  gNotified.push_back({type, handle, why, {bytes, bytes + package->length()}});
  return EFI_SUCCESS;
}

class HiiDatabaseTest : public testing::Test {
 protected:
  HiiHandle Add(const std::vector<uint8_t>& list, Handle driver = nullptr) {
    HiiHandle handle = nullptr;
    EXPECT_EQ(db->NewPackageList(db, AsList(list), driver, &handle), EFI_SUCCESS);
    return handle;
  }

  // The first call offers no room and must report the size needed; the second fills a buffer of
  // just that size. A null handle exports every list at once.
  std::vector<uint8_t> Export(HiiHandle handle) {
    size_t size = 0;
    EXPECT_EQ(db->ExportPackageLists(db, handle, &size, nullptr), EFI_BUFFER_TOO_SMALL);
    std::vector<uint8_t> bytes(size);
    EXPECT_EQ(db->ExportPackageLists(db, handle, &size, reinterpret_cast<HiiPackageListHeader*>(bytes.data())),
              EFI_SUCCESS);
    return bytes;
  }

  void TearDown() override { gNotified.clear(); }

  HostHiiDatabase database;
  HiiDatabaseProtocol* db = database.protocol();
};

// String ids are implied by block order: "English" is 1, "Hello" and "World" are 2 and 3, the
// short skip passes over 4 and 5, the duplicate of 2 is 6, the font block takes no id, the long
// skip covers 7 to 262, and "Far" is 263.
std::vector<uint8_t> EveryKindOfList() {
  ByteWriter blocks;
  blocks.U8(kStringUcs2).Utf16String(u"English");
  blocks.U8(kStringsUcs2).U16(2).Utf16String(u"Hello").Utf16String(u"World");
  blocks.U8(kSkip1).U8(2).U8(kDuplicate).U16(2);
  // The length covers the whole block: 4 bytes of block header, 1 of font id, 2 of size, 4 of
  // style and 4 for "F" with its terminator, 15 in all. It must change with the fields, or the
  // next block is looked for in the wrong place.
  blocks.U8(kExt2).U8(kFontBlock).U16(4 + 1 + 2 + 4 + 4).U8(1).U16(19).U32(0).Utf16String(u"F");
  blocks.U8(kSkip2).U16(0x100).U8(kStringUcs2).Utf16String(u"Far");
  ByteWriter guidBody;
  guidBody.Write(kGuidPackageGuid).U32(0xA5A5A5A5);
  return PackageList(kListGuid,
                     {Package(HiiPackageType::Guid, guidBody.View()), FormPackage(1),
                      StringsPackage("en-US", blocks.View()), Package(HiiPackageType::DevicePath, DevicePathBytes(7))});
}

TEST_F(HiiDatabaseTest, ExportsEachListAsItWasGivenAndAllOfThemInOrder) {
  const auto first = EveryKindOfList();
  const auto second = PackageList(kOtherListGuid, {FormPackage(2)});
  const HiiHandle a = Add(first);
  const HiiHandle b = Add(second);
  EXPECT_NE(a, b);

  EXPECT_EQ(Export(a), first);
  EXPECT_EQ(Export(b), second);
  std::vector<uint8_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(Export(nullptr), both);

  size_t size = first.size() - 1;
  std::vector<uint8_t> small(size);
  EXPECT_EQ(db->ExportPackageLists(db, a, &size, reinterpret_cast<HiiPackageListHeader*>(small.data())),
            EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, first.size());

  EXPECT_EQ(db->RemovePackageList(db, a), EFI_SUCCESS);
  size = 0;
  EXPECT_EQ(db->ExportPackageLists(db, a, &size, nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Export(nullptr), second);
}

TEST_F(HiiDatabaseTest, ListsTheListsThatHoldAPackageOfTheType) {
  const HiiHandle a = Add(EveryKindOfList());
  const HiiHandle b = Add(PackageList(kOtherListGuid, {FormPackage(2)}));
  // This GUID names the second list, not a package, so a search of Guid packages for it finds
  // nothing.
  const Guid otherGuid = kOtherListGuid;
  struct Case {
    HiiPackageType type;
    const Guid* guid;
    Status status;
    std::vector<HiiHandle> handles;
  } cases[] = {
      {HiiPackageType::All, nullptr, EFI_SUCCESS, {a, b}},
      {HiiPackageType::Forms, nullptr, EFI_SUCCESS, {a, b}},
      {HiiPackageType::Strings, nullptr, EFI_SUCCESS, {a}},
      {HiiPackageType::DevicePath, nullptr, EFI_SUCCESS, {a}},
      {HiiPackageType::Guid, &kGuidPackageGuid, EFI_SUCCESS, {a}},
      {HiiPackageType::Guid, &otherGuid, EFI_NOT_FOUND, {}},
      {HiiPackageType::Guid, nullptr, EFI_INVALID_PARAMETER, {}},
      {HiiPackageType::Fonts, nullptr, EFI_NOT_FOUND, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Raw(c.type));
    HiiHandle handles[4] = {};
    size_t size = sizeof(handles);
    ASSERT_EQ(db->ListPackageLists(db, c.type, c.guid, &size, handles), c.status);
    if (Failed(c.status)) continue;
    ASSERT_EQ(size, c.handles.size() * sizeof(HiiHandle));
    EXPECT_EQ(std::vector<HiiHandle>(handles, handles + c.handles.size()), c.handles);
  }

  // Two lists hold forms but there is room for one handle: the call reports the size for both and
  // writes no partial result.
  size_t size = sizeof(HiiHandle);
  HiiHandle one = nullptr;
  EXPECT_EQ(db->ListPackageLists(db, HiiPackageType::Forms, nullptr, &size, &one), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 2 * sizeof(HiiHandle));
  EXPECT_EQ(one, nullptr);
}

TEST_F(HiiDatabaseTest, NotifiesNewAddedAndRemovedPackagesOfTheRegisteredType) {
  Handle registration = nullptr;
  const auto all = static_cast<HiiNotifyType>(Raw(HiiNotifyType::NewPack) | Raw(HiiNotifyType::AddPack) |
                                              Raw(HiiNotifyType::RemovePack));
  ASSERT_EQ(db->RegisterPackageNotify(db, HiiPackageType::Forms, nullptr, Record, all, &registration), EFI_SUCCESS);
  // This registration must stay silent, since the strings package below arrives through an update,
  // which counts as AddPack and not NewPack.
  Handle onlyNew = nullptr;
  ASSERT_EQ(db->RegisterPackageNotify(db, HiiPackageType::Strings, nullptr, Record, HiiNotifyType::NewPack, &onlyNew),
            EFI_SUCCESS);

  const HiiHandle handle = Add(PackageList(kListGuid, {FormPackage(1), FormPackage(2)}));
  const auto update = PackageList(kListGuid, {FormPackage(3), StringsPackage("en-US", {})});
  ASSERT_EQ(db->UpdatePackageList(db, handle, AsList(update)), EFI_SUCCESS);
  ASSERT_EQ(db->RemovePackageList(db, handle), EFI_SUCCESS);

  // The update drops both old form packages before it adds its single new one, because it replaces
  // by type and not one for one. The last RemovePack comes from removing the whole list.
  const std::pair<HiiNotifyType, std::vector<uint8_t>> expected[] = {
      {HiiNotifyType::NewPack, FormPackage(1)},    {HiiNotifyType::NewPack, FormPackage(2)},
      {HiiNotifyType::RemovePack, FormPackage(1)}, {HiiNotifyType::RemovePack, FormPackage(2)},
      {HiiNotifyType::AddPack, FormPackage(3)},    {HiiNotifyType::RemovePack, FormPackage(3)},
  };
  ASSERT_EQ(gNotified.size(), std::size(expected));
  for (size_t i = 0; i < gNotified.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gNotified[i].why, expected[i].first);
    EXPECT_EQ(gNotified[i].package, expected[i].second);
    EXPECT_EQ(gNotified[i].type, HiiPackageType::Forms);
    EXPECT_EQ(gNotified[i].handle, handle);
  }

  gNotified.clear();
  EXPECT_EQ(db->UnregisterPackageNotify(db, registration), EFI_SUCCESS);
  EXPECT_EQ(db->UnregisterPackageNotify(db, registration), EFI_NOT_FOUND);
  // The strings registration is still in place, but this list holds only forms. Its GUID can be
  // used again because the earlier list is gone.
  Add(PackageList(kListGuid, {FormPackage(1)}));
  EXPECT_TRUE(gNotified.empty());
  Handle unused = nullptr;
  EXPECT_EQ(db->RegisterPackageNotify(db, HiiPackageType::Guid, nullptr, Record, all, &unused), EFI_INVALID_PARAMETER);
}

TEST_F(HiiDatabaseTest, RefusesBadListsAndUnknownHandles) {
  const auto list = PackageList(kListGuid, {FormPackage(1)});
  const auto driver = reinterpret_cast<Handle>(uintptr_t{0x1000});
  const HiiHandle handle = Add(list, driver);
  HiiHandle again = nullptr;
  EXPECT_EQ(db->NewPackageList(db, AsList(list), driver, &again), EFI_INVALID_PARAMETER) << "same GUID and driver";
  EXPECT_EQ(db->NewPackageList(db, nullptr, driver, &again), EFI_INVALID_PARAMETER);

  // A new GUID keeps the duplicate check out of this case. The patched byte is the low byte of the
  // package length: 12 becomes 64, while only 16 bytes follow the list header.
  auto overlong = PackageList(kOtherListGuid, {FormPackage(1)});
  overlong[sizeof(HiiPackageListHeader)] = 0x40;  // The form package claims more bytes than the list has.
  EXPECT_EQ(db->NewPackageList(db, AsList(overlong), nullptr, &again), EFI_INVALID_PARAMETER);

  Handle found = nullptr;
  EXPECT_EQ(db->GetPackageListHandle(db, handle, &found), EFI_SUCCESS);
  EXPECT_EQ(found, driver);
  EXPECT_EQ(db->RemovePackageList(db, handle), EFI_SUCCESS);
  EXPECT_EQ(db->RemovePackageList(db, handle), EFI_NOT_FOUND);
  EXPECT_EQ(db->UpdatePackageList(db, handle, AsList(list)), EFI_NOT_FOUND);

  uint16_t size = 0;
  EXPECT_EQ(db->FindKeyboardLayouts(db, &size, nullptr), EFI_NOT_FOUND);
}

}  // namespace
