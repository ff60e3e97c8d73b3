// The NVRAM store reader and the image writer: what a default store holds, and how damage stays inside a record.
#include "engine/variables/nvar_store.h"

#include <gtest/gtest.h>

#include "engine/variables/nvar_image.h"

namespace {

constexpr Guid kVendor = "5B0D3C7A-1E2F-4A6B-9C8D-7E6F5A4B3C2D"_guid;
constexpr Guid kOther = "A1B2C3D4-E5F6-4708-9A1B-2C3D4E5F6071"_guid;

std::vector<uint8_t> Data(Bytes bytes) { return {bytes.begin(), bytes.end()}; }

// One record written by hand, with every field open to damage.
struct RawRecord {
  uint8_t attributes = nvar::kValid | nvar::kAsciiName;
  uint32_t next = nvar::kNoNext;
  uint8_t guidIndex = 0;
  std::string name = "Setup";
  std::vector<uint8_t> value = {1, 2, 3};
  std::optional<uint8_t> extensionFlags;  // an extension of three bytes
  bool fixChecksum = true;
};

std::vector<uint8_t> Record(const RawRecord& raw) {
  ByteWriter body;
  if (!(raw.attributes & nvar::kDataOnly)) {
    if (raw.attributes & nvar::kGuidInRecord) {
      body.Write(kOther);
    } else {
      body.U8(raw.guidIndex);
    }
    body.AsciiString(raw.name);
  }
  body.Bytes(raw.value);
  const size_t extension = raw.extensionFlags ? nvar::kMinExtensionSize : 0;
  const size_t size = nvar::kHeaderSize + body.Position() + extension;
  ByteWriter out;
  const uint8_t attributes = raw.attributes | (raw.extensionFlags ? nvar::kExtension : 0);
  out.U32(nvar::kSignature).U16(uint16_t(size)).U24(raw.next).U8(attributes).Bytes(body.View());
  if (raw.extensionFlags) out.U8(*raw.extensionFlags).U16(uint16_t(extension));
  std::vector<uint8_t> bytes = out.Take();
  // The last value byte makes the sum 0.
  if (raw.extensionFlags && raw.fixChecksum) {
    uint8_t sum = bytes[nvar::kAttributesOffset] + bytes[nvar::kSizeOffset] + bytes[nvar::kSizeOffset + 1];
    for (size_t i = nvar::kHeaderSize; i < bytes.size(); ++i) sum += bytes[i];
    bytes[size - extension - 1] -= sum;
  }
  return bytes;
}

// Records from the start, free space, then a GUID table holding `kVendor` as index 0.
std::vector<uint8_t> Image(std::initializer_list<std::vector<uint8_t>> records) {
  ByteWriter out;
  for (const auto& record : records) out.Bytes(record);
  out.Fill(16, nvar::kErased).Write(kVendor);
  return out.Take();
}

std::optional<std::vector<uint8_t>> ValueOf(const std::vector<uint8_t>& image, StringView name,
                                            const Guid& vendor = kVendor) {
  const auto value = NvarStore::NvarStoreInit(image).NvarGetVariable(name, vendor);
  if (!value) return std::nullopt;
  return Data(*value);
}

TEST(NvarImage, WrittenImagesReadBackWhateverTheirNamesAndVendors) {
  std::vector<Guid> vendors;
  std::vector<String> names;
  std::vector<std::vector<uint8_t>> values;
  // More vendors than the GUID table can index, so that the last ones are stored in their records.
  for (uint32_t i = 0; i < 300; ++i) {
    vendors.push_back(Guid{i, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    names.push_back(i % 2 ? u"Var" + String(1, char16_t(u'A' + i % 26))
                          : u"\u00e9t\u00e9" + String(1, char16_t(0x100 + i)));
    values.push_back(std::vector<uint8_t>(i % 7, uint8_t(i)));
  }
  std::vector<NvarImageVariable> variables;
  for (size_t i = 0; i < vendors.size(); ++i) variables.push_back({names[i], vendors[i], values[i]});
  const auto image = NvarImageWrite(variables);
  ASSERT_TRUE(image);

  for (size_t i = 0; i < vendors.size(); ++i) {
    EXPECT_EQ(ValueOf(*image, names[i], vendors[i]), values[i]) << i;
  }
  EXPECT_FALSE(ValueOf(*image, u"Missing", vendors[0]));
  EXPECT_FALSE(ValueOf(*image, names[0], kOther));

  const std::vector<uint8_t> value = {1};
  const NvarImageVariable twice[] = {{u"A", kVendor, value}, {u"A", kVendor, value}};
  EXPECT_EQ(NvarImageWrite(twice).status(), EFI_INVALID_PARAMETER);
  const NvarImageVariable unnamed[] = {{u"", kVendor, value}};
  EXPECT_EQ(NvarImageWrite(unnamed).status(), EFI_INVALID_PARAMETER);
  const std::vector<uint8_t> huge(0x10000);
  const NvarImageVariable large[] = {{u"A", kVendor, huge}};
  EXPECT_EQ(NvarImageWrite(large).status(), EFI_BAD_BUFFER_SIZE);
}

TEST(NvarStoreTest, AStoreStartsAtItsFirstFullRecord) {
  const auto image = Image({Record({.attributes = nvar::kValid | nvar::kDataOnly, .value = {9}}), Record({})});
  const NvarStore store = NvarStore::NvarStoreInit(image);
  ASSERT_FALSE(store.empty());
  EXPECT_EQ(store.NvarFirst()->offset, Record({.attributes = nvar::kValid | nvar::kDataOnly, .value = {9}}).size());
  EXPECT_EQ(ValueOf(image, u"Setup"), (std::vector<uint8_t>{1, 2, 3}));

  EXPECT_TRUE(NvarStore::NvarStoreInit(Image({})).empty());
  EXPECT_TRUE(NvarStore::NvarStoreInit({}).empty());
}

TEST(NvarStoreTest, AChainOfUpdatesYieldsItsLastValidRecord) {
  const auto first = Record({.next = 0});  // `next` patched below
  const auto update = Record({.attributes = nvar::kValid | nvar::kDataOnly, .value = {4}});
  const auto last = Record({.attributes = nvar::kValid | nvar::kDataOnly, .value = {5, 6}});
  auto chained = [&](const std::vector<uint8_t>& record, uint32_t next) {
    std::vector<uint8_t> bytes = record;
    StoreLittleEndian(MutableBytes(bytes).subspan(nvar::kNextOffset, 3), next);
    return bytes;
  };
  const auto image = Image({chained(first, uint32_t(first.size())), chained(update, uint32_t(update.size())), last});
  EXPECT_EQ(ValueOf(image, u"Setup"), (std::vector<uint8_t>{5, 6}));

  // A link into damage ends the chain at the record before it.
  auto damaged = last;
  damaged[0] = 'X';
  const auto cut = Image({chained(first, uint32_t(first.size())), chained(update, uint32_t(update.size())), damaged});
  EXPECT_EQ(ValueOf(cut, u"Setup"), (std::vector<uint8_t>{4}));
}

TEST(NvarStoreTest, DamagedRecordsAreInvisibleAndSteppedOver) {
  const std::vector<uint8_t> good = {7, 7};
  const auto after = Record({.name = "After", .value = good});
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
  };
  auto broken = [](auto change) {
    auto bytes = Record({});
    change(bytes);
    return bytes;
  };
  const Case cases[] = {
      {"a checksum that does not sum to 0", Record({.extensionFlags = nvar::kExtensionChecksum, .fixChecksum = false})},
      {"a GUID index past the image", Record({.guidIndex = 200})},
      {"erased attributes", Record({.attributes = nvar::kErased})},
      {"not valid", Record({.attributes = nvar::kAsciiName})},
      {"a name without its terminator", broken([](auto& bytes) { bytes[bytes.size() - 4] = 'x'; })},
      {"a next that points back", Record({.next = 4})},
      {"an extension longer than the record", broken([](auto& bytes) {
         bytes[nvar::kAttributesOffset] |= nvar::kExtension;
         bytes[bytes.size() - 2] = 0xFF;
       })},
  };
  for (const Case& c : cases) {
    const auto image = Image({c.record, after});
    EXPECT_FALSE(ValueOf(image, u"Setup")) << c.what;
    EXPECT_EQ(ValueOf(image, u"After"), good) << c.what;
  }

  // A checksum that holds keeps the record; without the flag the sum is not looked at.
  EXPECT_TRUE(ValueOf(Image({Record({.extensionFlags = nvar::kExtensionChecksum})}), u"Setup"));
  EXPECT_TRUE(ValueOf(Image({Record({.extensionFlags = 0, .fixChecksum = false})}), u"Setup"));
  // The value ends before the extension, and a GUID in the record counts.
  EXPECT_EQ(
      ValueOf(Image({Record({.attributes = nvar::kValid | nvar::kAsciiName | nvar::kGuidInRecord})}), u"Setup", kOther),
      (std::vector<uint8_t>{1, 2, 3}));

  // A size that runs past the image ends the walk.
  auto runaway = Record({});
  StoreLittleEndian(MutableBytes(runaway).subspan(nvar::kSizeOffset, 2), 0xFFF0);
  EXPECT_FALSE(ValueOf(Image({runaway, after}), u"After"));
}

}  // namespace
