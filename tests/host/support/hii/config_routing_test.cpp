/*
 * Checks how configuration strings become bytes of a store and back, and how a router splits such
 * strings among drivers. Fake drivers keep a small buffer each and answer by calling the router's
 * own conversions, so a routed call goes from the router to a driver and back into the router. The
 * fixture finds a driver by the device path in a section's header. Besides the status, most tests
 * check where the progress pointer stops, since that is how a caller learns which part of its
 * string was refused.
 */
#include "tests/support/hii/config_routing.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/host/support/hii/pool_for_tests.h"
#include "tests/support/hii/config_string.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace {

using namespace hii_fixture;

constexpr Guid kStoreGuid = "D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6"_guid;

// Gives the header without a trailing '&', so tests add "&OFFSET=..." themselves and can use its
// size to work out progress positions. The tag selects the device path, and with it the driver.
String Header(uint8_t pathTag, StringView name = u"Setup") {
  return ConfigHeaderText(kStoreGuid, name, DevicePathBytes(pathTag));
}

// A driver that keeps one buffer store and answers through the router's own conversions, as drivers do.
struct FakeDriver {
  // Puts the owner right behind the protocol, so that a callback, which is handed only the
  // protocol pointer, can get back to its driver.
  struct Access : HiiConfigAccessProtocol {
    FakeDriver* owner;
  } access;
  HiiConfigRoutingProtocol* routing;
  std::vector<uint8_t> store;
  // The strings received by both callbacks, in order and exactly as the router cut them.
  std::vector<String> seen;
  // Makes Extract fail while it holds an error; Route does not look at it.
  Status failWith = EFI_SUCCESS;

  FakeDriver(HiiConfigRoutingProtocol* router, std::vector<uint8_t> bytes) : routing(router), store(std::move(bytes)) {
    // Stores the address of this object, so a driver must stay where it was built. The fixture
    // holds each through a unique_ptr for that reason.
    access = {{Extract, Route, nullptr}, this};
  }
  // The cast holds only for a pointer to the protocol part of an Access.
  static FakeDriver& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }

  static Status EFIAPI Extract(const HiiConfigAccessProtocol* self, const char16_t* request, const char16_t** progress,
                               char16_t** results) {
    FakeDriver& driver = Of(self);
    driver.seen.emplace_back(request);
    if (Failed(driver.failWith)) {
      *progress = request + 3;
      return driver.failWith;
    }
    // A request of the header alone asks for the whole store.
    String full(request);
    // For a store of two bytes this appends "&OFFSET=0&WIDTH=2".
    if (full.find(kOffsetKey) == String::npos) full += u"&OFFSET=0&WIDTH=" + ToHex(driver.store.size());
    return driver.routing->BlockToConfig(driver.routing, full.c_str(), driver.store.data(), driver.store.size(),
                                         results, progress);
  }
  static Status EFIAPI Route(const HiiConfigAccessProtocol* self, const char16_t* config, const char16_t** progress) {
    FakeDriver& driver = Of(self);
    driver.seen.emplace_back(config);
    // A local copy, because the conversion takes the size by pointer and may change it; the store
    // itself keeps its length.
    size_t size = driver.store.size();
    return driver.routing->ConfigToBlock(driver.routing, config, driver.store.data(), &size, progress);
  }
  // Takes the lowest digit first and puts each new one in front: 26 gives "a", then "1a". The loop
  // body runs once even for 0, which gives "0" rather than an empty string.
  static String ToHex(size_t value) {
    String digits;
    do digits.insert(digits.begin(), u"0123456789abcdef"[value % 16]);
    while ((value /= 16) != 0);
    return digits;
  }
};

class ConfigRoutingTest : public testing::Test {
 protected:
  // The finder runs when a section is routed, not when the router is built. It has to, as drivers
  // is declared after routing and does not exist yet at this point. Drivers added later are found
  // too, and a null result means that no driver has the path.
  ConfigRoutingTest()
      : routing(database, [this](Bytes path) -> HiiConfigAccessProtocol* {
          for (auto& [tag, driver] : drivers) {
            if (BytesEqual(path, DevicePathBytes(tag))) return &driver->access;
          }
          return nullptr;
        }) {}

  FakeDriver& AddDriver(uint8_t tag, std::vector<uint8_t> store) {
    // Adding a second driver under the same tag destroys the first, and references to it with it.
    return *(drivers[tag] = std::make_unique<FakeDriver>(hr, std::move(store)));
  }

  // The status, the result and where the progress pointer stopped.
  std::tuple<Status, String, size_t> ToConfig(const String& request, Bytes block) {
    PoolPtr<char16_t> config;
    const char16_t* progress = nullptr;
    const Status status = hr->BlockToConfig(hr, request.c_str(), block.data(), block.size(), Out(config), &progress);
    // A failed conversion leaves config empty, which becomes an empty string. Progress points into
    // the request, so it is turned into an offset that the tables can state.
    return {status, config ? String(config.get()) : String(), progress - request.c_str()};
  }

  PoolForTests pool;
  HostHiiDatabase database;
  HostConfigRouting routing;
  HiiConfigRoutingProtocol* hr = routing.protocol();
  std::map<uint8_t, std::unique_ptr<FakeDriver>> drivers;
};

TEST_F(ConfigRoutingTest, HeaderSpellsGuidNameAndPathInLowerCaseHex) {
  const String header = Header(7);
  // "GUID=" and 32 digits make 37 characters. The digits follow the bytes in memory, so the first
  // three fields appear reversed: D1E2F3A4 is spelled a4f3e2d1.
  EXPECT_EQ(header.substr(0, 37), u"GUID=a4f3e2d1c6b57e4d8f90a1b2c3d4e5f6");
  EXPECT_NE(header.find(u"&NAME=00530065007400750070&PATH=0104150"), String::npos);
  const auto parsed = ConfigHeaderParse(header + u"&OFFSET=0");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->guid, kStoreGuid);
  EXPECT_EQ(parsed->name, u"Setup");
  EXPECT_EQ(parsed->path, DevicePathBytes(7));
  // Parsing stops before "&OFFSET=0", so the length tells a caller where the elements begin.
  EXPECT_EQ(parsed->length, header.size());
}

TEST_F(ConfigRoutingTest, BlockToConfigWritesEachRangeLastByteFirst) {
  const uint8_t block[] = {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB1};
  const String h = Header(1);
  struct Case {
    String request;
    Status status;
    String config;
    size_t progress;
  } cases[] = {
      {h + u"&OFFSET=0&WIDTH=2", EFI_SUCCESS, h + u"&OFFSET=0&WIDTH=2&VALUE=0201", 0},
      {h + u"&OFFSET=0&WIDTH=1&OFFSET=3&WIDTH=3", EFI_SUCCESS,
       h + u"&OFFSET=0&WIDTH=1&VALUE=01&OFFSET=3&WIDTH=3&VALUE=b1a004", 0},
      {u"OFFSET=4&WIDTH=2", EFI_SUCCESS, u"OFFSET=4&WIDTH=2&VALUE=b1a0", 0},
      {h + u"&OFFSET=5&WIDTH=2", EFI_DEVICE_ERROR, {}, h.size()},
      {h + u"&OFFSET=0&WIDTH=1&OFFSET=1a&WIDTH=2", EFI_DEVICE_ERROR, {}, h.size() + 17},
      {h + u"&OFFSET=0&WIDTH=0", EFI_INVALID_PARAMETER, {}, h.size()},
      {h + u"&OFFSET=0&WIDTH=1&Name", EFI_INVALID_PARAMETER, {}, h.size() + 17},
      {u"GUID=00&NAME=&PATH=", EFI_INVALID_PARAMETER, {}, 0},
  };
  // The block has 6 bytes, so offset 5 with width 2 ends at 7 and is refused, as is offset 1a,
  // which is 26. Progress then stands at the '&' before the bad range; "&OFFSET=0&WIDTH=1" is 17
  // characters, hence the 17. On success the table's progress is not used, and the end of the
  // request is expected instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.request));
    const auto [status, config, progress] = ToConfig(c.request, block);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(config, c.config);
    EXPECT_EQ(progress, Succeeded(c.status) ? c.request.size() : c.progress);
  }
}

TEST_F(ConfigRoutingTest, ConfigToBlockReadsValuesAsNumbersAndAsksForRoom) {
  const String h = Header(1);
  uint8_t block[6] = {};
  size_t size = sizeof(block);
  const char16_t* progress = nullptr;
  // A value may have fewer digits than its width. "aBc" is the number 0xABC, so four bytes become
  // BC 0A 00 00, while "0102" over two bytes becomes 02 01.
  const String response = h + u"&OFFSET=0&WIDTH=2&VALUE=0102&OFFSET=2&WIDTH=4&VALUE=aBc";
  ASSERT_EQ(hr->ConfigToBlock(hr, response.c_str(), block, &size, &progress), EFI_SUCCESS);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 6), (std::vector<uint8_t>{0x02, 0x01, 0xBC, 0x0A, 0, 0}));
  EXPECT_EQ(progress, response.c_str() + response.size());

  size = 4;
  EXPECT_EQ(hr->ConfigToBlock(hr, response.c_str(), block, &size, &progress), EFI_BUFFER_TOO_SMALL);
  // The size needed is the end of the furthest range, 2 + 4.
  EXPECT_EQ(size, 6u);

  const String tooLong = h + u"&OFFSET=0&WIDTH=1&VALUE=01&OFFSET=1&WIDTH=1&VALUE=123";
  size = sizeof(block);
  EXPECT_EQ(hr->ConfigToBlock(hr, tooLong.c_str(), block, &size, &progress), EFI_INVALID_PARAMETER);
  // 0x123 does not fit in one byte. Progress passes the first range, "&OFFSET=0&WIDTH=1&VALUE=01"
  // with 26 characters, and stops before the second.
  EXPECT_EQ(progress - tooLong.c_str(), static_cast<ptrdiff_t>(h.size() + 26));

  // What one conversion writes, the other reads back.
  const uint8_t original[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x7F};
  const auto [status, config, end] = ToConfig(h + u"&OFFSET=0&WIDTH=6", original);
  ASSERT_EQ(status, EFI_SUCCESS);
  uint8_t back[6] = {};
  size = sizeof(back);
  ASSERT_EQ(hr->ConfigToBlock(hr, config.c_str(), back, &size, &progress), EFI_SUCCESS);
  EXPECT_TRUE(BytesEqual(back, original));
}

TEST_F(ConfigRoutingTest, RoutesEachSectionToTheDriverAtItsPath) {
  FakeDriver& first = AddDriver(1, {0x11, 0x22, 0x33, 0x44});
  FakeDriver& second = AddDriver(2, {0x55, 0x66});

  // The second section is a header alone, so its driver answers with its whole store.
  const String request = Header(1) + u"&OFFSET=1&WIDTH=2&" + Header(2, u"Other");
  PoolPtr<char16_t> results;
  const char16_t* progress = nullptr;
  ASSERT_EQ(hr->ExtractConfig(hr, request.c_str(), &progress, Out(results)), EFI_SUCCESS);
  EXPECT_EQ(progress, request.c_str() + request.size());
  EXPECT_EQ(String(results.get()),
            Header(1) + u"&OFFSET=1&WIDTH=2&VALUE=3322&" + Header(2, u"Other") + u"&OFFSET=0&WIDTH=2&VALUE=6655");
  // Each driver sees only its own section, without the '&' that joined it to the next.
  EXPECT_EQ(first.seen, std::vector<String>{Header(1) + u"&OFFSET=1&WIDTH=2"});
  EXPECT_EQ(second.seen, std::vector<String>{Header(2, u"Other")});

  const String write = Header(2) + u"&OFFSET=0&WIDTH=2&VALUE=abcd";
  ASSERT_EQ(hr->RouteConfig(hr, write.c_str(), &progress), EFI_SUCCESS);
  EXPECT_EQ(second.store, (std::vector<uint8_t>{0xCD, 0xAB}));

  const String unknown = Header(1) + u"&OFFSET=0&WIDTH=1&" + Header(9);
  EXPECT_EQ(hr->ExtractConfig(hr, unknown.c_str(), &progress, Out(results)), EFI_NOT_FOUND);
  // The 18 is the 17 characters of the range and the joining '&', so progress points to the
  // "GUID=" of the section with no driver.
  EXPECT_EQ(progress - unknown.c_str(), static_cast<ptrdiff_t>(Header(1).size() + 18));
  // The first section had already been answered, but a failure hands back no partial result.
  EXPECT_EQ(results, nullptr);

  second.failWith = EFI_DEVICE_ERROR;
  EXPECT_EQ(hr->ExtractConfig(hr, request.c_str(), &progress, Out(results)), EFI_DEVICE_ERROR);
  // The driver stopped 3 characters into its own string. The router has to move that to the
  // matching place in the whole request, where the second section starts 18 characters after the
  // first header.
  EXPECT_EQ(progress - request.c_str(), static_cast<ptrdiff_t>(Header(1).size() + 18 + 3)) << "the driver's progress";

  // The GUID has 4 digits instead of 32, so the string is refused at its very start.
  const String broken = u"GUID=1234&NAME=00&PATH=00";
  EXPECT_EQ(hr->RouteConfig(hr, broken.c_str(), &progress), EFI_INVALID_PARAMETER);
  EXPECT_EQ(progress, broken.c_str());
}

TEST_F(ConfigRoutingTest, ExportsEveryBufferStoreThatTheFormsDeclare) {
  AddDriver(3, {0x01, 0x02, 0x03});
  ByteWriter ifr;
  ifr.U8(0x0E).U8(0x80 | 24).Fill(22);  // form set op, its contents left out
  // The length counts 2 leading bytes, 16 for the GUID and 2 for each number, which makes 22, and
  // 6 for "Setup" with its ending zero. The store size of 3 matches the driver's three bytes and
  // comes back as WIDTH=3.
  ifr.U8(0x24).U8(22 + 6).Write(kStoreGuid).U16(1).U16(3).AsciiString("Setup");
  ifr.U8(0x29).U8(2);
  // The device path package in the same list is what links the forms to the driver with tag 3.
  const auto list = PackageList(
      kListGuid, {Package(HiiPackageType::Forms, ifr.View()), Package(HiiPackageType::DevicePath, DevicePathBytes(3))});
  HiiHandle handle = nullptr;
  ASSERT_EQ(database.protocol()->NewPackageList(database.protocol(), AsList(list), nullptr, &handle), EFI_SUCCESS);

  PoolPtr<char16_t> results;
  ASSERT_EQ(hr->ExportConfig(hr, Out(results)), EFI_SUCCESS);
  EXPECT_EQ(String(results.get()), Header(3) + u"&OFFSET=0&WIDTH=3&VALUE=030201");
}

TEST_F(ConfigRoutingTest, GetAltConfigPicksTheSectionOfTheDefaultId) {
  const String h = Header(4);
  // Three sections share one header: the current values, then the defaults for ids 0 and 1. Their
  // values differ, so a result shows which section was picked.
  const String response = h + u"&OFFSET=0&WIDTH=1&VALUE=05&" + h + u"&ALTCFG=0000&OFFSET=0&WIDTH=1&VALUE=07&" + h +
                          u"&ALTCFG=0001&OFFSET=0&WIDTH=1&VALUE=09";
  const auto path = DevicePathBytes(4);
  const auto* devicePath = reinterpret_cast<const DevicePath*>(path.data());
  struct Case {
    std::optional<uint16_t> id;
    const Guid* guid;
    Status status;
    String expected;
  } cases[] = {
      {std::nullopt, &kStoreGuid, EFI_SUCCESS, h + u"&OFFSET=0&WIDTH=1&VALUE=05"},
      {0, &kStoreGuid, EFI_SUCCESS, h + u"&OFFSET=0&WIDTH=1&VALUE=07"},
      {1, nullptr, EFI_SUCCESS, h + u"&OFFSET=0&WIDTH=1&VALUE=09"},
      {2, &kStoreGuid, EFI_NOT_FOUND, {}},
      {0, &kListGuid, EFI_NOT_FOUND, {}},
  };
  // With no id, the section without ALTCFG is chosen. A result never contains the ALTCFG element
  // itself. A null GUID matches any section, while kListGuid matches none here, even though id 0
  // exists.
  for (const Case& c : cases) {
    PoolPtr<char16_t> alt;
    const uint16_t* id = c.id ? &*c.id : nullptr;
    ASSERT_EQ(hr->GetAltConfig(hr, response.c_str(), c.guid, u"Setup", devicePath, id, Out(alt)), c.status);
    if (Succeeded(c.status)) EXPECT_EQ(String(alt.get()), c.expected);
  }
}

}  // namespace
