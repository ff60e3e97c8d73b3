// What the HII checks publish: a form set built with the form builder, with a buffer store and questions of several
// types, its strings in two languages, and a driver on a handle of its own (a device path and a Config Access
// protocol over the store) to which the package list is bound, as a driver with forms publishes them.
#pragma once

#include <memory>
#include <vector>

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"
#include "uefi/hii_string.h"

namespace service_checks {

inline constexpr Guid kServiceFormSetGuid = "5E0B7C1D-2A43-4F86-9B17-C3D8E2A1F064"_guid;
inline constexpr Guid kServicePackageListGuid = "A3C61F2E-7D05-4B98-8E4A-1F62D0B3C975"_guid;
inline constexpr Guid kServiceStoreGuid = "D74E2B90-6C1A-4E35-A8F7-0B9C3D5E21A6"_guid;
// The store's name, as the form declares it and as configuration strings carry it.
inline constexpr char kServiceStoreFormName[] = "ServiceStore";
inline constexpr char16_t kServiceStoreName[] = u"ServiceStore";
static_assert(sizeof(kServiceStoreFormName) == sizeof(kServiceStoreName) / sizeof(char16_t));
inline constexpr uint16_t kServiceStoreId = 1;

inline constexpr char kEnglish[] = "en-US";
inline constexpr char kFrench[] = "fr-FR";

inline constexpr size_t kStoreNameUnits = 8;

// The store, with no gap between its fields, so that its questions cover every byte.
struct [[gnu::packed]] ServiceStore {
  uint8_t bootMode;
  uint8_t fastBoot;
  uint16_t delay;
  uint32_t limit;
  char16_t label[kStoreNameUnits];
};
static_assert(sizeof(ServiceStore) == 24);

inline constexpr ServiceStore kInitialStore{2, 1, 0x1234, 0xA1B2C3D4, u"Kestrel"};

enum ServiceString : StringId {
  kLanguageNameString = 1,
  kFormSetTitleString,
  kFormSetHelpString,
  kFormTitleString,
  kBootModeString,
  kBootModeHelpString,
  kQuietString,
  kVerboseString,
  kFastBootString,
  kDelayString,
  kLimitString,
  kLabelString,
  kServiceStringCount = kLabelString,
};

// The text of a string in one of the two languages.
StringView ServiceText(std::string_view language, StringId id);

// The form package, header included; `revision` changes one question's maximum, for a form that differs.
std::vector<uint8_t> ServiceFormPackage(uint8_t revision = 0);
std::vector<uint8_t> ServiceStringPackage(std::string_view language);
// The package list: the form package and the English and French string packages.
std::vector<uint8_t> ServicePackageList(uint8_t revision = 0);
// A package list of the form package alone.
std::vector<uint8_t> ServiceFormOnlyList(uint8_t revision);

inline const HiiPackageListHeader* AsPackageList(const std::vector<uint8_t>& bytes) {
  return reinterpret_cast<const HiiPackageListHeader*>(bytes.data());
}

struct ServiceProtocols {
  HiiDatabaseProtocol* database;
  HiiStringProtocol* strings;
  HiiConfigRoutingProtocol* routing;
};
// Null members when the firmware lacks one of them.
ServiceProtocols LocateServiceProtocols();

// The driver that owns the form: a handle with a vendor device path and a Config Access protocol over its store.
class ServiceDriver {
 public:
  explicit ServiceDriver(HiiConfigRoutingProtocol* routing);
  ServiceDriver(const ServiceDriver&) = delete;
  ~ServiceDriver();

  // Installs both protocols on a new handle; null when the firmware refuses.
  static std::unique_ptr<ServiceDriver> Start(HiiConfigRoutingProtocol* routing);

  Handle handle() const { return handle_; }
  const OwnedDevicePath& path() const { return path_; }
  ServiceStore& store() { return store_; }
  // The requests and configurations that the firmware passed to the driver, in order.
  const std::vector<String>& received() const { return received_; }

  // "GUID=...&NAME=...&PATH=..." of the store, as the routing protocol needs it.
  String ConfigHeader() const;

 private:
  struct Access : HiiConfigAccessProtocol {
    ServiceDriver* owner;
  };

  static ServiceDriver& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }
  static Status EFIAPI ExtractConfig(const HiiConfigAccessProtocol* self, const char16_t* request,
                                     const char16_t** progress, char16_t** results);
  static Status EFIAPI RouteConfig(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                   const char16_t** progress);
  static Status EFIAPI Callback(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question,
                                IfrType type, IfrTypeValue* value, BrowserActionRequest* request);

  Access access_;
  HiiConfigRoutingProtocol* routing_;
  OwnedDevicePath path_;
  Handle handle_ = nullptr;
  ServiceStore store_ = kInitialStore;
  std::vector<String> received_;
};

// A package list registered with the database for as long as it lives.
class RegisteredPackageList {
 public:
  explicit RegisteredPackageList(HiiDatabaseProtocol* database) : database_(database) {}
  RegisteredPackageList(const RegisteredPackageList&) = delete;
  ~RegisteredPackageList() { Remove(); }

  Status Add(const std::vector<uint8_t>& list, Handle driver);
  // Removes the list now; the status of RemovePackageList.
  Status Remove();

  HiiHandle handle() const { return handle_; }

 private:
  HiiDatabaseProtocol* database_;
  HiiHandle handle_ = nullptr;
};

// The hex text of bytes as configuration strings write them: two lower-case digits a byte, in memory order.
String ConfigHex(Bytes bytes);
// "GUID=...&NAME=...&PATH=..." for a store.
String ConfigHeaderFor(const Guid& guid, StringView name, Bytes path);

}  // namespace service_checks
