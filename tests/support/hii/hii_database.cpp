#include "tests/support/hii/hii_database.h"

#include <algorithm>

#include "uefi/device_path.h"
#include "uefi/system_table.h"

namespace {

constexpr HiiPackageHeader kEndPackage = HiiPackageHeader::Make(sizeof(HiiPackageHeader), HiiPackageType::End);

bool Includes(HiiNotifyType set, HiiNotifyType one) { return (Raw(set) & Raw(one)) != 0; }

// The whole list that a header begins, as the caller vouches for it.
Bytes ListBytes(const HiiPackageListHeader* header) {
  return {reinterpret_cast<const uint8_t*>(header), header->packageLength};
}

// The order of an exported list, as the firmware writes it: by kind of package, and in the given order within a kind.
constexpr HiiPackageType kExportOrder[] = {
    HiiPackageType::Guid,        HiiPackageType::Forms,      HiiPackageType::KeyboardLayout,
    HiiPackageType::Strings,     HiiPackageType::Fonts,      HiiPackageType::Images,
    HiiPackageType::SimpleFonts, HiiPackageType::DevicePath, HiiPackageType::Animations,
};

size_t ExportRank(HiiPackageType type) {
  return static_cast<size_t>(std::find(std::begin(kExportOrder), std::end(kExportOrder), type) -
                             std::begin(kExportOrder));
}

// The device path of the driver handle as a device-path package, which the firmware adds to a list that has none;
// nothing for a list without a driver, or a driver without a path.
std::optional<HiiPackage> DriverPathPackage(const std::vector<HiiPackage>& packages, Handle driver) {
  if (!driver || !gBoot || !gBoot->HandleProtocol) return std::nullopt;
  for (const HiiPackage& package : packages) {
    if (package.type() == HiiPackageType::DevicePath) return std::nullopt;
  }
  const OwnedDevicePath path = OwnedDevicePath::Of(driver);
  if (path.empty()) return std::nullopt;
  ByteWriter out;
  out.Write(HiiPackageHeader::Make(static_cast<uint32_t>(sizeof(HiiPackageHeader) + path.bytes().size()),
                                   HiiPackageType::DevicePath))
      .Bytes(path.bytes());
  return HiiPackage{out.Take(), std::nullopt};
}

template <typename Id>
Id MakeId(uintptr_t& last) {
  return reinterpret_cast<Id>(++last);
}

}  // namespace

HiiPackageType HiiPackage::type() const { return ReadAt<HiiPackageHeader>(view(), 0)->type(); }

std::optional<Guid> HiiPackage::guid() const {
  if (type() != HiiPackageType::Guid) return std::nullopt;
  return *ReadAt<Guid>(view(), sizeof(HiiPackageHeader));
}

std::vector<StringPackage*> HiiPackageList::StringPackages() {
  std::vector<StringPackage*> found;
  for (HiiPackage& package : packages) {
    if (package.strings) found.push_back(&*package.strings);
  }
  return found;
}

Bytes HiiPackageList::DevicePath() const {
  for (const HiiPackage& package : packages) {
    if (package.type() == HiiPackageType::DevicePath) return package.view().subspan(sizeof(HiiPackageHeader));
  }
  return {};
}

Result<std::vector<HiiPackage>> HiiPackagesParse(Bytes packageList) {
  ByteReader in(packageList);
  const auto header = TRY(in.Read<HiiPackageListHeader>());
  if (header.packageLength != packageList.size()) return EFI_INVALID_PARAMETER;
  std::vector<HiiPackage> packages;
  while (true) {
    const auto packageHeader = in.Read<HiiPackageHeader>();
    if (!packageHeader || packageHeader->length() < sizeof(HiiPackageHeader)) return EFI_INVALID_PARAMETER;
    if (packageHeader->type() == HiiPackageType::End) return packages;
    TRY(in.Seek(in.Position() - sizeof(HiiPackageHeader)));
    const auto bytes = in.Bytes(packageHeader->length());
    if (!bytes) return EFI_INVALID_PARAMETER;

    HiiPackage package;
    if (packageHeader->type() == HiiPackageType::Strings) {
      auto strings = StringPackage::Parse(*bytes);
      if (!strings) return EFI_INVALID_PARAMETER;
      package.strings = std::move(*strings);
    } else {
      package.bytes.assign(bytes->begin(), bytes->end());
    }
    if (package.type() == HiiPackageType::Guid && !package.guid()) return EFI_INVALID_PARAMETER;
    packages.push_back(std::move(package));
  }
}

HostHiiDatabase::HostHiiDatabase() {
  interface_ = {{NewPackageList, RemovePackageList, UpdatePackageList, ListPackageLists, ExportPackageLists,
                 RegisterPackageNotify, UnregisterPackageNotify, FindKeyboardLayouts, GetKeyboardLayout,
                 SetKeyboardLayout, GetPackageListHandle},
                this};
}

HiiPackageList* HostHiiDatabase::Find(HiiHandle handle) {
  const auto found = std::find_if(lists_.begin(), lists_.end(),
                                  [handle](const auto& list) { return handle != nullptr && list->handle == handle; });
  return found == lists_.end() ? nullptr : found->get();
}

void HostHiiDatabase::Notify(const HiiPackageList& list, const HiiPackage& package, HiiNotifyType why) {
  // A callback may register or unregister; it sees the registrations as they were when the change happened.
  const std::vector<Registration> registrations = registrations_;
  const auto guid = package.guid();
  for (const Registration& registration : registrations) {
    if (!Includes(registration.notifyType, why) || registration.type != package.type()) continue;
    if (registration.guid && registration.guid != guid) continue;
    const auto* header = reinterpret_cast<const HiiPackageHeader*>(package.view().data());
    registration.notify(package.type(), guid ? &*guid : nullptr, header, list.handle, why);
  }
}

void HostHiiDatabase::RemoveOfTypes(HiiPackageList& list, const std::vector<HiiPackageType>& types) {
  for (size_t i = 0; i < list.packages.size();) {
    if (std::find(types.begin(), types.end(), list.packages[i].type()) == types.end()) {
      ++i;
      continue;
    }
    Notify(list, list.packages[i], HiiNotifyType::RemovePack);
    list.packages.erase(list.packages.begin() + static_cast<ptrdiff_t>(i));
  }
}

Status HostHiiDatabase::AddPackages(HiiPackageList& list, std::vector<HiiPackage> packages, HiiNotifyType why) {
  for (HiiPackage& package : packages) {
    list.packages.push_back(std::move(package));
    Notify(list, list.packages.back(), why);
  }
  return EFI_SUCCESS;
}

std::vector<uint8_t> HostHiiDatabase::Export(const HiiPackageList& list) const {
  ByteWriter out;
  out.Write(HiiPackageListHeader{list.guid, 0});
  for (size_t rank = 0; rank <= std::size(kExportOrder); ++rank) {
    for (const HiiPackage& package : list.packages) {
      if (ExportRank(package.type()) == rank) out.Bytes(package.view());
    }
  }
  out.Write(kEndPackage);
  const uint32_t length = list.lengthWhileAdding ? list.lengthWhileAdding : static_cast<uint32_t>(out.Position());
  out.Patch(offsetof(HiiPackageListHeader, packageLength), length);
  return out.Take();
}

Status EFIAPI HostHiiDatabase::NewPackageList(const HiiDatabaseProtocol* self, const HiiPackageListHeader* packageList,
                                              Handle driverHandle, HiiHandle* handle) {
  if (!packageList || !handle) return EFI_INVALID_PARAMETER;
  HostHiiDatabase& database = Of(self);
  for (const auto& list : database.lists_) {
    if (list->guid == packageList->packageListGuid && list->driver == driverHandle) return EFI_INVALID_PARAMETER;
  }
  auto packages = TRY(HiiPackagesParse(ListBytes(packageList)));
  if (auto path = DriverPathPackage(packages, driverHandle)) packages.push_back(std::move(*path));

  auto list = std::make_unique<HiiPackageList>();
  list->handle = MakeId<HiiHandle>(database.lastId_);
  list->guid = packageList->packageListGuid;
  list->driver = driverHandle;
  list->lengthWhileAdding = packageList->packageLength;
  HiiPackageList& added = *database.lists_.emplace_back(std::move(list));
  *handle = added.handle;
  const Status status = database.AddPackages(added, std::move(packages), HiiNotifyType::NewPack);
  added.lengthWhileAdding = 0;
  return status;
}

Status EFIAPI HostHiiDatabase::RemovePackageList(const HiiDatabaseProtocol* self, HiiHandle handle) {
  HostHiiDatabase& database = Of(self);
  HiiPackageList* list = database.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  for (const HiiPackage& package : list->packages) database.Notify(*list, package, HiiNotifyType::RemovePack);
  std::erase_if(database.lists_, [handle](const auto& each) { return each->handle == handle; });
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiDatabase::UpdatePackageList(const HiiDatabaseProtocol* self, HiiHandle handle,
                                                 const HiiPackageListHeader* packageList) {
  if (!packageList) return EFI_INVALID_PARAMETER;
  HostHiiDatabase& database = Of(self);
  HiiPackageList* list = database.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  auto packages = TRY(HiiPackagesParse(ListBytes(packageList)));

  std::vector<HiiPackageType> types;
  for (const HiiPackage& package : packages) types.push_back(package.type());
  database.RemoveOfTypes(*list, types);
  return database.AddPackages(*list, std::move(packages), HiiNotifyType::AddPack);
}

Status EFIAPI HostHiiDatabase::ListPackageLists(const HiiDatabaseProtocol* self, HiiPackageType type,
                                                const Guid* packageGuid, size_t* size, HiiHandle* handles) {
  if (!size || (*size != 0 && !handles)) return EFI_INVALID_PARAMETER;
  if (type == HiiPackageType::Guid && !packageGuid) return EFI_INVALID_PARAMETER;
  std::vector<HiiHandle> found;
  for (const auto& list : Of(self).lists_) {
    const bool matches =
        type == HiiPackageType::All ||
        std::any_of(list->packages.begin(), list->packages.end(), [&](const HiiPackage& package) {
          return package.type() == type && (type != HiiPackageType::Guid || package.guid() == *packageGuid);
        });
    if (matches) found.push_back(list->handle);
  }
  if (found.empty()) return EFI_NOT_FOUND;
  const size_t needed = found.size() * sizeof(HiiHandle);
  const size_t room = *size;
  *size = needed;
  if (room < needed) return EFI_BUFFER_TOO_SMALL;
  std::copy(found.begin(), found.end(), handles);
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiDatabase::ExportPackageLists(const HiiDatabaseProtocol* self, HiiHandle handle, size_t* size,
                                                  HiiPackageListHeader* buffer) {
  if (!size || (*size != 0 && !buffer)) return EFI_INVALID_PARAMETER;
  HostHiiDatabase& database = Of(self);
  std::vector<uint8_t> exported;
  for (const auto& list : database.lists_) {
    if (handle && list->handle != handle) continue;
    const auto bytes = database.Export(*list);
    exported.insert(exported.end(), bytes.begin(), bytes.end());
  }
  if (handle && exported.empty()) return EFI_NOT_FOUND;
  const size_t room = *size;
  *size = exported.size();
  if (room < exported.size()) return EFI_BUFFER_TOO_SMALL;
  BytesCopy({reinterpret_cast<uint8_t*>(buffer), room}, exported);
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiDatabase::RegisterPackageNotify(const HiiDatabaseProtocol* self, HiiPackageType type,
                                                     const Guid* packageGuid, HiiPackageNotify notify,
                                                     HiiNotifyType notifyType, Handle* notifyHandle) {
  if (!notify || !notifyHandle) return EFI_INVALID_PARAMETER;
  if ((type == HiiPackageType::Guid) != (packageGuid != nullptr)) return EFI_INVALID_PARAMETER;
  HostHiiDatabase& database = Of(self);
  Registration registration{MakeId<Handle>(database.lastId_), type, std::nullopt, notify, notifyType};
  if (packageGuid) registration.guid = *packageGuid;
  database.registrations_.push_back(registration);
  *notifyHandle = registration.id;
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiDatabase::UnregisterPackageNotify(const HiiDatabaseProtocol* self, Handle notifyHandle) {
  HostHiiDatabase& database = Of(self);
  const size_t removed = std::erase_if(database.registrations_, [notifyHandle](const Registration& registration) {
    return registration.id == notifyHandle;
  });
  return removed == 0 ? EFI_NOT_FOUND : EFI_SUCCESS;
}

// Keyboard layouts are not kept: no list that the host is given carries one.
Status EFIAPI HostHiiDatabase::FindKeyboardLayouts(const HiiDatabaseProtocol*, uint16_t* size, Guid*) {
  return size ? EFI_NOT_FOUND : EFI_INVALID_PARAMETER;
}

Status EFIAPI HostHiiDatabase::GetKeyboardLayout(const HiiDatabaseProtocol*, const Guid*, uint16_t* size, void*) {
  return size ? EFI_NOT_FOUND : EFI_INVALID_PARAMETER;
}

Status EFIAPI HostHiiDatabase::SetKeyboardLayout(const HiiDatabaseProtocol*, const Guid* layout) {
  return layout ? EFI_NOT_FOUND : EFI_INVALID_PARAMETER;
}

Status EFIAPI HostHiiDatabase::GetPackageListHandle(const HiiDatabaseProtocol* self, HiiHandle handle,
                                                    Handle* driverHandle) {
  if (!driverHandle) return EFI_INVALID_PARAMETER;
  const HiiPackageList* list = Of(self).Find(handle);
  if (!list) return EFI_INVALID_PARAMETER;
  *driverHandle = list->driver;
  return EFI_SUCCESS;
}
