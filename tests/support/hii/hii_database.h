// The host's HII Database: the package lists that drivers register, kept as they were given (string packages parsed
// for the String protocol) with the driver's device path added as the firmware adds it, exported again byte for byte
// in the firmware's order of kinds, with the package notifications of the interface.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/hii/string_package.h"
#include "uefi/hii_database.h"

struct HiiPackage {
  std::vector<uint8_t> bytes;  // Header included. Unused for a string package, whose bytes live with its strings.
  std::optional<StringPackage> strings;

  Bytes view() const { return strings ? strings->bytes() : Bytes(bytes); }
  HiiPackageType type() const;
  // The GUID that follows the header of a GUID package.
  std::optional<Guid> guid() const;
};

struct HiiPackageList {
  HiiHandle handle;
  Guid guid;
  Handle driver;
  std::vector<HiiPackage> packages;
  // While NewPackageList adds the packages one by one: the length that the caller's header gave, which the firmware's
  // export carries meanwhile instead of the length of what it holds so far.
  uint32_t lengthWhileAdding = 0;

  std::vector<StringPackage*> StringPackages();
  // The device path of the list's device-path package, end node included; empty when it has none.
  Bytes DevicePath() const;
};

class HostHiiDatabase {
 public:
  HostHiiDatabase();
  HostHiiDatabase(const HostHiiDatabase&) = delete;

  HiiDatabaseProtocol* protocol() { return &interface_; }

  HiiPackageList* Find(HiiHandle handle);
  const std::vector<std::unique_ptr<HiiPackageList>>& lists() const { return lists_; }

 private:
  struct Interface : HiiDatabaseProtocol {
    HostHiiDatabase* owner;
  };
  struct Registration {
    Handle id;
    HiiPackageType type;
    std::optional<Guid> guid;
    HiiPackageNotify notify;
    HiiNotifyType notifyType;
  };

  static HostHiiDatabase& Of(const HiiDatabaseProtocol* self) { return *static_cast<const Interface*>(self)->owner; }

  static Status EFIAPI NewPackageList(const HiiDatabaseProtocol* self, const HiiPackageListHeader* packageList,
                                      Handle driverHandle, HiiHandle* handle);
  static Status EFIAPI RemovePackageList(const HiiDatabaseProtocol* self, HiiHandle handle);
  static Status EFIAPI UpdatePackageList(const HiiDatabaseProtocol* self, HiiHandle handle,
                                         const HiiPackageListHeader* packageList);
  static Status EFIAPI ListPackageLists(const HiiDatabaseProtocol* self, HiiPackageType type, const Guid* packageGuid,
                                        size_t* size, HiiHandle* handles);
  static Status EFIAPI ExportPackageLists(const HiiDatabaseProtocol* self, HiiHandle handle, size_t* size,
                                          HiiPackageListHeader* buffer);
  static Status EFIAPI RegisterPackageNotify(const HiiDatabaseProtocol* self, HiiPackageType type,
                                             const Guid* packageGuid, HiiPackageNotify notify, HiiNotifyType notifyType,
                                             Handle* notifyHandle);
  static Status EFIAPI UnregisterPackageNotify(const HiiDatabaseProtocol* self, Handle notifyHandle);
  static Status EFIAPI FindKeyboardLayouts(const HiiDatabaseProtocol* self, uint16_t* size, Guid* layouts);
  static Status EFIAPI GetKeyboardLayout(const HiiDatabaseProtocol* self, const Guid* layout, uint16_t* size,
                                         void* buffer);
  static Status EFIAPI SetKeyboardLayout(const HiiDatabaseProtocol* self, const Guid* layout);
  static Status EFIAPI GetPackageListHandle(const HiiDatabaseProtocol* self, HiiHandle handle, Handle* driverHandle);

  void Notify(const HiiPackageList& list, const HiiPackage& package, HiiNotifyType why);
  void RemoveOfTypes(HiiPackageList& list, const std::vector<HiiPackageType>& types);
  Status AddPackages(HiiPackageList& list, std::vector<HiiPackage> packages, HiiNotifyType why);
  std::vector<uint8_t> Export(const HiiPackageList& list) const;

  Interface interface_;
  std::vector<std::unique_ptr<HiiPackageList>> lists_;
  std::vector<Registration> registrations_;
  uintptr_t lastId_ = 0;
};

// Splits a package list into its packages, up to the end package. EFI_INVALID_PARAMETER for one that is malformed.
Result<std::vector<HiiPackage>> HiiPackagesParse(Bytes packageList);
