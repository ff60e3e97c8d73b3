// HII Config Routing over the service form's buffer store: the router finds the driver by the device path that the
// package list is bound to, extracts and routes the store through the driver's Config Access protocol, converts
// between blocks and configuration strings, and exports every store that the forms declare.

#include <cstring>

#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "tests/services/service_form.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace service_checks {
namespace {

constexpr StringView kGuidKey = u"&GUID=";
constexpr StringView kValueKey = u"&VALUE=";
constexpr StringView kAltConfigKey = u"&ALTCFG=";
constexpr StringView kWholeStore = u"&OFFSET=0&WIDTH=18";
// What the router asks the driver for when a request names the store alone: each question's bytes in turn.
constexpr StringView kQuestionElements =
    u"&OFFSET=0000&WIDTH=0001&OFFSET=0001&WIDTH=0001&OFFSET=0002&WIDTH=0002&OFFSET=0004&WIDTH=0004"
    u"&OFFSET=0008&WIDTH=0010";
constexpr ServiceStore kChangedStore{1, 0, 0x0042, 0x0BADF00D, u"Osprey"};

// Where `needle` first appears in `text`, ignoring case; npos when nowhere.
size_t FindIgnoringCase(StringView text, StringView needle) {
  if (needle.size() > text.size()) return StringView::npos;
  for (size_t at = 0; at + needle.size() <= text.size(); ++at) {
    if (EqualIgnoringCase(text.substr(at, needle.size()), needle)) return at;
  }
  return StringView::npos;
}

// Bytes as a configuration value: one number, so the last byte comes first.
String NumberHex(Bytes bytes, bool upperCase) {
  const char16_t* digits = upperCase ? u"0123456789ABCDEF" : u"0123456789abcdef";
  String out;
  for (size_t i = bytes.size(); i-- > 0;) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

// The store's section of a result: from its header up to the next section. The firmware follows a store's values
// with sections of its defaults ("&ALTCFG="), which the setup does not read.
Verdict SectionOf(StringView results, StringView header, String& section) {
  const size_t start = FindIgnoringCase(results, header);
  CHECK_THAT(start != StringView::npos, "the results hold no section for the store: \"%s\"", results);
  const StringView rest = results.substr(start);
  section = String(rest.substr(0, rest.find(kGuidKey)));
  return Pass();
}

// Decodes a section into a whole store.
Verdict Decode(HiiConfigRoutingProtocol* routing, const String& section, ServiceStore& store) {
  store = {};
  size_t size = sizeof(store);
  const char16_t* progress = nullptr;
  CHECK_OK(routing->ConfigToBlock(routing, section.c_str(), reinterpret_cast<uint8_t*>(&store), &size, &progress));
  CHECK_THAT(progress && *progress == u'\0', "ConfigToBlock stopped before the end of \"%s\"", section);
  return Pass();
}

// Extracts through the router; the results must begin with the store's own section.
Verdict Extract(HiiConfigRoutingProtocol* routing, const String& request, const String& header, String& section) {
  PoolPtr<char16_t> results;
  const char16_t* progress = nullptr;
  CHECK_OK(routing->ExtractConfig(routing, request.c_str(), &progress, Out(results)));
  CHECK_THAT(results != nullptr, "ExtractConfig succeeded without results");
  CHECK_THAT(progress && *progress == u'\0', "ExtractConfig's progress stopped before the end of the request");
  const StringView all(results.get());
  CHECK_THAT(FindIgnoringCase(all, header) == 0, "the results begin with another section: \"%s\"", all);
  // Any section after the store's own holds defaults of the same store.
  for (size_t next = all.find(kGuidKey); next != StringView::npos; next = all.find(kGuidKey, next + 1)) {
    const StringView rest = all.substr(next + 1);
    CHECK_THAT(FindIgnoringCase(rest, header + String(kAltConfigKey)) == 0,
               "the results hold a section that is not the store's defaults: \"%s\"", rest);
  }
  return SectionOf(all, header, section);
}

struct PublishedStore {
  ServiceProtocols services = LocateServiceProtocols();
  std::unique_ptr<ServiceDriver> driver;
  std::unique_ptr<RegisteredPackageList> list;
  HiiConfigRoutingProtocol* routing = nullptr;

  Verdict Publish() {
    CHECK_THAT(services.database && services.routing, "the HII services are not all there");
    routing = services.routing;
    driver = ServiceDriver::Start(routing);
    CHECK_THAT(driver != nullptr, "the driver's protocols could not be installed");
    list = std::make_unique<RegisteredPackageList>(services.database);
    CHECK_OK(list->Add(ServicePackageList(), driver->handle()));
    return Pass();
  }
};

bool SameStore(const ServiceStore& a, const ServiceStore& b) { return BytesEqual(BytesOf(a), BytesOf(b)); }

}  // namespace

Verdict ConfigRoutingExtractsTheStore() {
  PublishedStore published;
  CHECK_STEP(published.Publish());
  HiiConfigRoutingProtocol* routing = published.routing;
  const ServiceDriver& driver = *published.driver;
  const String header = driver.ConfigHeader();

  // By its header alone: the driver is asked for each question's bytes, and the answer covers the whole store.
  String section;
  CHECK_STEP(Extract(routing, header, header, section));
  CHECK_THAT(driver.received().size() == 1, "the driver was asked %u times", driver.received().size());
  CHECK_THAT(EqualIgnoringCase(driver.received()[0], header + String(kQuestionElements)), "the driver was asked \"%s\"",
             driver.received()[0]);
  ServiceStore store;
  CHECK_STEP(Decode(routing, section, store));
  CHECK_THAT(SameStore(store, kInitialStore), "the store came back changed: \"%s\"", section);

  // By an explicit block, passed on as it stands.
  const String whole = header + String(kWholeStore);
  CHECK_STEP(Extract(routing, whole, header, section));
  CHECK_THAT(driver.received().size() == 2 && driver.received()[1] == whole, "the driver was asked \"%s\"",
             driver.received().back());
  const String expected = whole + String(kValueKey) + NumberHex(BytesOf(kInitialStore), false);
  CHECK_THAT(EqualIgnoringCase(section, expected), "the store's section reads \"%s\"", section);

  // One field, as the setup reads a question: its value is the number after the first "&VALUE=".
  CHECK_STEP(Extract(routing, header + u"&OFFSET=2&WIDTH=2", header, section));
  const size_t value = section.find(kValueKey);
  CHECK_THAT(value != String::npos && section.substr(value + kValueKey.size()) == u"1234",
             "a field of the store reads \"%s\"", section);

  // A store that no driver has.
  const String unknown = ConfigHeaderFor(kServiceFormSetGuid, kServiceStoreName, driver.path().bytes());
  PoolPtr<char16_t> results;
  const char16_t* progress = nullptr;
  CHECK_STATUS(EFI_NOT_FOUND, routing->ExtractConfig(routing, unknown.c_str(), &progress, Out(results)));
  return Pass();
}

Verdict ConfigRoutingRoutesTheStore() {
  PublishedStore published;
  CHECK_STEP(published.Publish());
  HiiConfigRoutingProtocol* routing = published.routing;
  const String header = published.driver->ConfigHeader();

  // The whole store, written as the setup writes it: upper-case digits, the last byte first.
  const String configuration =
      header + String(kWholeStore) + String(kValueKey) + NumberHex(BytesOf(kChangedStore), true);
  const char16_t* progress = nullptr;
  CHECK_OK(routing->RouteConfig(routing, configuration.c_str(), &progress));
  CHECK_THAT(progress == configuration.c_str() + configuration.size(), "RouteConfig's progress stopped early");
  CHECK_THAT(published.driver->received().size() == 1 && published.driver->received()[0] == configuration,
             "the driver was given \"%s\"", published.driver->received().back());
  CHECK_THAT(SameStore(published.driver->store(), kChangedStore), "the driver's store did not take the new bytes");
  String section;
  CHECK_STEP(Extract(routing, header, header, section));
  ServiceStore store;
  CHECK_STEP(Decode(routing, section, store));
  CHECK_THAT(SameStore(store, kChangedStore), "the routed bytes did not come back");

  // One field alone: the rest of the store stays.
  constexpr uint16_t kDelay = 0x0777;
  const String delayOnly = header + u"&OFFSET=2&WIDTH=2&VALUE=0777";
  CHECK_OK(routing->RouteConfig(routing, delayOnly.c_str(), &progress));
  ServiceStore expected = kChangedStore;
  expected.delay = kDelay;
  CHECK_THAT(SameStore(published.driver->store(), expected), "routing one field changed others");

  const String unknown = ConfigHeaderFor(kServiceFormSetGuid, kServiceStoreName, published.driver->path().bytes()) +
                         u"&OFFSET=0&WIDTH=1&VALUE=01";
  CHECK_STATUS(EFI_NOT_FOUND, routing->RouteConfig(routing, unknown.c_str(), &progress));
  CHECK_THAT(progress == unknown.c_str(), "a configuration that nobody takes moved the progress");
  return Pass();
}

Verdict ConfigRoutingConvertsBlocks() {
  ServiceProtocols services = LocateServiceProtocols();
  CHECK_THAT(services.routing != nullptr, "there is no Config Routing");
  HiiConfigRoutingProtocol* routing = services.routing;
  const String header = ConfigHeaderFor(kServiceStoreGuid, kServiceStoreName, Bytes());
  const String request = header + u"&OFFSET=2&WIDTH=2&OFFSET=4&WIDTH=4";
  const uint8_t block[] = {0xEE, 0xEE, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1};

  PoolPtr<char16_t> config;
  const char16_t* progress = nullptr;
  CHECK_OK(routing->BlockToConfig(routing, request.c_str(), block, sizeof(block), Out(config), &progress));
  CHECK_THAT(progress == request.c_str() + request.size(), "BlockToConfig's progress stopped before the end");
  const String expected = header + u"&OFFSET=2&WIDTH=2&VALUE=1234&OFFSET=4&WIDTH=4&VALUE=a1b2c3d4";
  CHECK_THAT(config.get() == expected, "BlockToConfig wrote \"%s\"", StringView(config.get()));
  // The elements are copied as the request writes them, however many digits their numbers have.
  const String padded = header + u"&OFFSET=0&WIDTH=0000000000000008";
  CHECK_OK(routing->BlockToConfig(routing, padded.c_str(), block, sizeof(block), Out(config), &progress));
  CHECK_THAT(config.get() == padded + u"&VALUE=a1b2c3d41234eeee", "BlockToConfig wrote \"%s\"",
             StringView(config.get()));
  CHECK_OK(routing->BlockToConfig(routing, request.c_str(), block, sizeof(block), Out(config), &progress));

  uint8_t decoded[sizeof(block)];
  std::memset(decoded, 0x55, sizeof(decoded));
  size_t size = sizeof(decoded);
  CHECK_OK(routing->ConfigToBlock(routing, config.get(), decoded, &size, &progress));
  CHECK_THAT(progress && *progress == u'\0', "ConfigToBlock's progress stopped before the end");
  const uint8_t expectedBlock[] = {0x55, 0x55, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1};
  CHECK_THAT(BytesEqual(decoded, expectedBlock), "ConfigToBlock wrote other bytes, or bytes outside its elements");
  // What the firmware reports back is the offset of the last byte written.
  CHECK_THAT(size == sizeof(block) - 1, "ConfigToBlock reported %u bytes", size);
  const String upper = header + u"&OFFSET=2&WIDTH=2&VALUE=ABCD";
  size = sizeof(decoded);
  CHECK_OK(routing->ConfigToBlock(routing, upper.c_str(), decoded, &size, &progress));
  CHECK_THAT(decoded[2] == 0xCD && decoded[3] == 0xAB && size == 3, "upper-case digits gave %x %x (size %u)",
             decoded[2], decoded[3], size);

  // Blocks too small for the elements.
  size = sizeof(block) - 1;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, routing->ConfigToBlock(routing, config.get(), decoded, &size, &progress));
  CHECK_THAT(size == sizeof(block), "a short block was told %u bytes, not %u", size, sizeof(block));
  PoolPtr<char16_t> shortConfig;
  CHECK_STATUS(EFI_DEVICE_ERROR,
               routing->BlockToConfig(routing, request.c_str(), block, sizeof(block) - 1, Out(shortConfig), &progress));
  return Pass();
}

Verdict ConfigRoutingExportsTheStore() {
  PublishedStore published;
  CHECK_STEP(published.Publish());
  HiiConfigRoutingProtocol* routing = published.routing;
  const String header = published.driver->ConfigHeader();
  published.driver->store() = kChangedStore;
  PoolPtr<char16_t> results;
  CHECK_OK(routing->ExportConfig(routing, Out(results)));
  CHECK_THAT(results != nullptr, "ExportConfig succeeded without results");
  // Every store of every form is asked for by its header alone.
  CHECK_THAT(published.driver->received().size() == 1 && published.driver->received()[0] == header,
             "the driver was asked %u times, last for \"%s\"", published.driver->received().size(),
             published.driver->received().empty() ? String() : published.driver->received().back());
  String section;
  CHECK_STEP(SectionOf(results.get(), header, section));
  ServiceStore store;
  CHECK_STEP(Decode(routing, section, store));
  CHECK_THAT(SameStore(store, kChangedStore), "the exported store is not the driver's: \"%s\"", section);
  return Pass();
}

}  // namespace service_checks
