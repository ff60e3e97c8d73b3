/*
 * Builds the HII packages that the service checks publish and runs the driver that answers for
 * their store. The string table feeds the string packages, the form builder makes the form
 * package, and both are joined into a package list that RegisteredPackageList hands to the
 * database and takes back. The driver installs a device path and a Config Access protocol on one
 * handle; the firmware's calls come back through static functions that find the driver from the
 * protocol pointer. Requests and configurations are recorded, matched against the store's header
 * and then converted by the routing protocol to or from the store's bytes. Test data that cannot
 * be built ends in a panic, while a refused install or registration is reported to the caller.
 */
#include "tests/services/service_form.h"

#include <cstddef>

#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "uefi/text.h"

namespace service_checks {
namespace {

constexpr uint16_t kMainForm = 1;
constexpr QuestionId kBootModeQuestion = 0x10;
constexpr QuestionId kFastBootQuestion = 0x11;
constexpr QuestionId kDelayQuestion = 0x12;
constexpr QuestionId kLimitQuestion = 0x13;
constexpr QuestionId kLabelQuestion = 0x14;
// The form adds its revision to this, so revision 0 allows 600 and revision 1 allows 601.
constexpr uint64_t kDelayMaximum = 600;
constexpr uint64_t kDelayDefault = 5;
constexpr uint64_t kLimitMaximum = 0xFFFF'FFFF;

// The strings stand in the order of the ServiceString ids, each at its id less one:
// kBootModeString is 5 and its text is at index 4. A new id needs a text at the same place in both
// languages; one forgotten at the end still compiles and leaves an empty string.
struct Texts {
  std::string_view language;
  StringView strings[kServiceStringCount];
};

constexpr Texts kTexts[] = {
    {kEnglish,
     {u"English", u"Service checks", u"A form that the service checks publish", u"Main", u"Boot mode",
      u"How the machine starts", u"Quiet", u"Verbose", u"Fast boot", u"Delay", u"Limit", u"Label"}},
    {kFrench,
     {u"Fran\u00E7ais", u"V\u00E9rifications des services", u"Un formulaire que publient les v\u00E9rifications",
      u"Principal", u"Mode de d\u00E9marrage", u"Comment la machine d\u00E9marre", u"Silencieux", u"Bavard",
      u"D\u00E9marrage rapide", u"D\u00E9lai", u"Limite", u"\u00C9tiquette"}},
};

// Matches the language tag exactly, case included.
const Texts& TextsOf(std::string_view language) {
  for (const Texts& texts : kTexts) {
    if (texts.language == language) return texts;
  }
  Panic("a service form language that has no texts");
}

constexpr char16_t kHexDigits[] = u"0123456789abcdef";

// Writes exactly the given number of digits, highest first, with leading zeros; higher digits that
// do not fit are dropped. For 24 in four digits the shifts 12, 8, 4 and 0 give "0018".
void AppendHex(String& out, uint64_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[value >> shift & 0xF];
}

}  // namespace

StringView ServiceText(std::string_view language, StringId id) {
  // Ids start at 1, so 0 would index before the table.
  if (id == 0 || id > kServiceStringCount) Panic("a service form string that does not exist");
  return TextsOf(language).strings[id - 1];
}

// Every question is tied to a field of ServiceStore by its offset and size, so a change to the
// struct has to be followed here. The same revision gives the same form.
std::vector<uint8_t> ServiceFormPackage(uint8_t revision) {
  hii::FormSetBuilder set({.guid = kServiceFormSetGuid, .title = kFormSetTitleString, .help = kFormSetHelpString});
  set.DefaultStore({.id = hii::kDefaultStoreStandard, .name = kFormSetTitleString});
  set.VarStore(hii::VarStoreInfo{
      .id = kServiceStoreId, .guid = kServiceStoreGuid, .name = kServiceStoreFormName, .size = sizeof(ServiceStore)});
  set.Form({.id = kMainForm, .title = kFormTitleString}, [&] {
    // The standard default is 1, while a new driver's store starts at 2, so the default and the
    // stored value can be told apart.
    set.OneOf({.question = kBootModeQuestion,
               .prompt = kBootModeString,
               .help = kBootModeHelpString,
               .varStore = kServiceStoreId,
               .offset = offsetof(ServiceStore, bootMode),
               .options = {{.text = kQuietString, .value = 1, .standardDefault = true},
                           {.text = kVerboseString, .value = 2}}});
    set.CheckBox({.question = kFastBootQuestion,
                  .prompt = kFastBootString,
                  .varStore = kServiceStoreId,
                  .offset = offsetof(ServiceStore, fastBoot),
                  .standardDefault = true});
    // The largest revision, 255, gives a maximum of 855, which still fits the two bytes of the
    // field.
    set.Numeric({.question = kDelayQuestion,
                 .prompt = kDelayString,
                 .varStore = kServiceStoreId,
                 .offset = offsetof(ServiceStore, delay),
                 .size = sizeof(uint16_t),
                 .maximum = kDelayMaximum + revision,
                 .step = 1,
                 .defaults = {{.value = kDelayDefault}}});
    // The maximum is the largest value that four bytes hold, so it excludes nothing. This question
    // declares no default.
    set.Numeric({.question = kLimitQuestion,
                 .prompt = kLimitString,
                 .varStore = kServiceStoreId,
                 .offset = offsetof(ServiceStore, limit),
                 .size = sizeof(uint32_t),
                 .display = hii::NumericDisplay::Hex,
                 .maximum = kLimitMaximum});
    // The limit is the length of the label array in UTF-16 units, not in bytes.
    set.String({.question = kLabelQuestion,
                .prompt = kLabelString,
                .varStore = kServiceStoreId,
                .offset = offsetof(ServiceStore, label),
                .maxSize = kStoreNameUnits});
  });
  auto package = set.Finish();
  if (!package) Panic("the service form does not build");
  // Moves the bytes out of the result instead of copying them.
  return *std::move(package);
}

std::vector<uint8_t> ServiceStringPackage(std::string_view language) {
  std::vector<hii::StringEntry> entries;
  // The last id is included, because the count equals the id of the last string.
  for (StringId id = 1; id <= kServiceStringCount; ++id) entries.push_back({id, ServiceText(language, id)});
  auto package = hii::StringPackage(language, kLanguageNameString, entries);
  if (!package) Panic("the service strings do not build");
  return *std::move(package);
}

std::vector<uint8_t> ServicePackageList(uint8_t revision) {
  // These vectors own the bytes that the views below point to, so they have to live until
  // PackageList has built the list.
  const std::vector<uint8_t> packages[] = {ServiceFormPackage(revision), ServiceStringPackage(kEnglish),
                                           ServiceStringPackage(kFrench)};
  const Bytes views[] = {packages[0], packages[1], packages[2]};
  auto list = hii::PackageList(kServicePackageListGuid, views);
  if (!list) Panic("the service package list does not build");
  return *std::move(list);
}

// Carries the same list GUID as the full list but no strings, so the string ids in its form have
// no text within this list.
std::vector<uint8_t> ServiceFormOnlyList(uint8_t revision) {
  const std::vector<uint8_t> form = ServiceFormPackage(revision);
  const Bytes views[] = {form};
  auto list = hii::PackageList(kServicePackageListGuid, views);
  if (!list) Panic("the service package list does not build");
  return *std::move(list);
}

ServiceProtocols LocateServiceProtocols() {
  // The order has to follow the members of ServiceProtocols.
  return {LocateProtocol<HiiDatabaseProtocol>(), LocateProtocol<HiiStringProtocol>(),
          LocateProtocol<HiiConfigRoutingProtocol>()};
}

String ConfigHex(Bytes bytes) {
  String out;
  for (const uint8_t byte : bytes) AppendHex(out, byte, 2);
  return out;
}

// The GUID and the path are written byte by byte in memory order, so a GUID that begins D74E2B90
// is written 902b4ed7. Each unit of the name is written as a four-digit number instead: "S"
// becomes 0053.
String ConfigHeaderFor(const Guid& guid, StringView name, Bytes path) {
  String out = u"GUID=" + ConfigHex(BytesOf(guid)) + u"&NAME=";
  for (const char16_t unit : name) AppendHex(out, unit, 4);
  return out + u"&PATH=" + ConfigHex(path);
}

// The driver.

ServiceDriver::ServiceDriver(HiiConfigRoutingProtocol* routing) : routing_(routing) {
  // The owner pointer sits behind the protocol's functions in the same object, and Of() reads it
  // from the protocol pointer that the firmware passes back. It holds this object's address, so
  // the driver must stay where it was built.
  access_ = {{ExtractConfig, RouteConfig, Callback}, this};
  path_.Append(path_node::kHardwareVendor, BytesOf(kServiceStoreGuid));
}

ServiceDriver::~ServiceDriver() {
  // Null when Start could not install the protocols; there is nothing to undo then.
  if (!handle_) return;
  // The firmware holds pointers to the path and the access protocol inside this object. If they
  // stayed installed it would go on using freed memory, hence the panic.
  if (Failed(gBoot->UninstallMultipleProtocolInterfaces(handle_, &DevicePath::kGuid, path_.get(),
                                                        &HiiConfigAccessProtocol::kGuid, &access_, nullptr))) {
    Panic("the service driver's protocols cannot be uninstalled");
  }
}

std::unique_ptr<ServiceDriver> ServiceDriver::Start(HiiConfigRoutingProtocol* routing) {
  // On the heap from the start, so the addresses given to the firmware stay valid when the pointer
  // is handed to the caller.
  auto driver = std::make_unique<ServiceDriver>(routing);
  Handle handle = nullptr;
  if (Failed(gBoot->InstallMultipleProtocolInterfaces(&handle, &DevicePath::kGuid, driver->path_.get(),
                                                      &HiiConfigAccessProtocol::kGuid, &driver->access_, nullptr))) {
    return nullptr;
  }
  // Set only after the install succeeded, so a driver dropped on the failure path uninstalls
  // nothing.
  driver->handle_ = handle;
  return driver;
}

String ServiceDriver::ConfigHeader() const {
  return ConfigHeaderFor(kServiceStoreGuid, kServiceStoreName, path_.bytes());
}

Status EFIAPI ServiceDriver::ExtractConfig(const HiiConfigAccessProtocol* self, const char16_t* request,
                                           const char16_t** progress, char16_t** results) {
  if (!progress || !results) return EFI_INVALID_PARAMETER;
  ServiceDriver& driver = Of(self);
  const String header = driver.ConfigHeader();
  // No request, or a request of the header alone, asks for the whole store.
  String full = request ? String(request) : header;
  // Recorded before the header is checked and before a range is added, so refused requests are in
  // the list too and the text is the one received. A null request is recorded as the bare header.
  driver.received_.push_back(full);
  // The case of the hex digits may differ. A request shorter than the header gives a shorter piece
  // and does not match.
  if (!EqualIgnoringCase(StringView(full).substr(0, header.size()), header)) {
    *progress = request;
    return EFI_NOT_FOUND;
  }
  // Without a range the whole store is asked for: 24 bytes add "&OFFSET=0&WIDTH=0018".
  if (full.find(u"&OFFSET=") == String::npos) {
    full += u"&OFFSET=0&WIDTH=";
    AppendHex(full, sizeof(ServiceStore), 4);
  }
  // Points into the local string, which goes when this returns, so it is never handed out. The
  // caller's progress is set within its own request instead: at its start on failure, at its
  // terminating null on success.
  const char16_t* innerProgress = nullptr;
  const Status status =
      driver.routing_->BlockToConfig(driver.routing_, full.c_str(), reinterpret_cast<const uint8_t*>(&driver.store_),
                                     sizeof(ServiceStore), results, &innerProgress);
  if (request) *progress = Failed(status) ? request : request + StringView(request).size();
  return status;
}

Status EFIAPI ServiceDriver::RouteConfig(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                         const char16_t** progress) {
  if (!configuration || !progress) return EFI_INVALID_PARAMETER;
  ServiceDriver& driver = Of(self);
  // Recorded before the header is checked, so a refused configuration is listed as well.
  driver.received_.emplace_back(configuration);
  const String header = driver.ConfigHeader();
  if (!EqualIgnoringCase(StringView(configuration).substr(0, header.size()), header)) {
    *progress = configuration;
    return EFI_NOT_FOUND;
  }
  // Tells ConfigToBlock how much room the store has.
  size_t size = sizeof(ServiceStore);
  // Writes straight into the store, and the bytes that the configuration does not name keep their
  // values. Progress can be passed through here, since the string converted is the caller's own.
  return driver.routing_->ConfigToBlock(driver.routing_, configuration, reinterpret_cast<uint8_t*>(&driver.store_),
                                        &size, progress);
}

Status EFIAPI ServiceDriver::Callback(const HiiConfigAccessProtocol*, BrowserAction, QuestionId, IfrType, IfrTypeValue*,
                                      BrowserActionRequest*) {
  return EFI_UNSUPPORTED;
}

// The registered list.

Status RegisteredPackageList::Add(const std::vector<uint8_t>& list, Handle driver) {
  // A second handle would overwrite the first, whose list could then no longer be removed.
  if (handle_) Panic("a registered package list added twice");
  return database_->NewPackageList(database_, AsPackageList(list), driver, &handle_);
}

Status RegisteredPackageList::Remove() {
  if (!handle_) return EFI_NOT_FOUND;
  // The handle is cleared before the call, so it is gone even when the removal fails, and a later
  // Remove or the destructor does not use it again.
  return database_->RemovePackageList(database_, std::exchange(handle_, nullptr));
}

}  // namespace service_checks
