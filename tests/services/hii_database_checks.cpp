// The HII Database: a package list made with the form builder goes in, is listed, comes back out byte for byte, is
// updated and removed, and the package notifications report each step.

#include <optional>
#include <string>
#include <vector>

#include "hii/package.h"
#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "tests/services/service_form.h"
#include "uefi/bytes.h"

namespace service_checks {
namespace {

struct ExportedPackage {
  HiiPackageType type;
  Bytes bytes;  // Header included.
};

struct ExportedList {
  std::vector<uint8_t> bytes;
  uint32_t headerLength = 0;              // What the list's header says.
  std::vector<ExportedPackage> packages;  // Up to the end package, which is left out.
  bool ended = false;

  std::vector<ExportedPackage> OfType(HiiPackageType type) const {
    std::vector<ExportedPackage> found;
    for (const ExportedPackage& package : packages) {
      if (package.type == type) found.push_back(package);
    }
    return found;
  }
};

// Exports a list and splits it into its packages; the first failure is the verdict. Unless told otherwise, the
// list's header must give the size of the export.
Verdict Export(HiiDatabaseProtocol* database, HiiHandle handle, ExportedList& out, bool headerGivesSize = true) {
  size_t size = 0;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, database->ExportPackageLists(database, handle, &size, nullptr));
  CHECK_THAT(size >= sizeof(HiiPackageListHeader), "an export of %u bytes is too small for a list", size);
  const size_t needed = size;
  size_t tooSmall = needed - 1;
  out.bytes.assign(needed, 0);
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL,
               database->ExportPackageLists(database, handle, &tooSmall,
                                            reinterpret_cast<HiiPackageListHeader*>(out.bytes.data())));
  CHECK_THAT(tooSmall == needed, "a short buffer was told %u bytes, the first call %u", tooSmall, needed);
  CHECK_OK(
      database->ExportPackageLists(database, handle, &size, reinterpret_cast<HiiPackageListHeader*>(out.bytes.data())));
  CHECK_THAT(size == needed, "the export wrote %u bytes after asking for %u", size, needed);

  ByteReader in(out.bytes);
  const auto header = in.Read<HiiPackageListHeader>();
  CHECK_THAT(header.status() == EFI_SUCCESS, "the export is too small for a list's header");
  out.headerLength = header->packageLength;
  CHECK_THAT(!headerGivesSize || out.headerLength == needed, "the exported list's header says %u bytes, not %u",
             out.headerLength, needed);
  while (!in.AtEnd()) {
    const Bytes rest = in.Rest();
    const auto word = in.U32();
    CHECK_THAT(word.status() == EFI_SUCCESS, "a package header is cut short at %u", in.Position());
    const HiiPackageHeader packageHeader{*word};
    CHECK_THAT(packageHeader.length() >= sizeof(HiiPackageHeader) && packageHeader.length() <= rest.size(),
               "a package of %u bytes at %u does not fit", packageHeader.length(), needed - rest.size());
    CHECK_OK(in.Skip(packageHeader.length() - sizeof(HiiPackageHeader)));
    if (packageHeader.type() == HiiPackageType::End) {
      out.ended = true;
      CHECK_THAT(in.AtEnd(), "%u bytes follow the end package", in.Remaining());
      break;
    }
    out.packages.push_back({packageHeader.type(), rest.first(packageHeader.length())});
  }
  CHECK_THAT(out.ended, "the exported list has no end package");
  return Pass();
}

// The list holds the service form's packages exactly, in the firmware's order (forms, then strings in the order
// given), and then the driver's device path, which the database adds from the driver handle.
Verdict ExpectServicePackages(const ExportedList& list, const ServiceDriver& driver, Bytes form) {
  CHECK_THAT(ReadAt<Guid>(list.bytes, 0).ValueOr({}) == kServicePackageListGuid, "the list's GUID changed");
  CHECK_THAT(list.packages.size() == 4, "%u packages came back, not 4", list.packages.size());
  const ExportedPackage& forms = list.packages[0];
  CHECK_THAT(forms.type == HiiPackageType::Forms, "the first package is of type %u, not forms", forms.type);
  CHECK_THAT(BytesEqual(forms.bytes, form), "the form package came back changed (%u bytes, %u given)",
             forms.bytes.size(), form.size());
  for (size_t i : {1, 2}) {
    const std::string_view language = i == 1 ? kEnglish : kFrench;
    CHECK_THAT(list.packages[i].type == HiiPackageType::Strings, "package %u is of type %u, not strings", i,
               list.packages[i].type);
    CHECK_THAT(BytesEqual(list.packages[i].bytes, ServiceStringPackage(language)),
               "package %u is not the %a strings as given", i, language);
  }
  const ExportedPackage& path = list.packages[3];
  CHECK_THAT(path.type == HiiPackageType::DevicePath, "the last package is of type %u, not a device path", path.type);
  CHECK_THAT(BytesEqual(path.bytes.subspan(sizeof(HiiPackageHeader)), driver.path().bytes()),
             "the device-path package is not the driver's path");
  return Pass();
}

// The handles that ListPackageLists gives for a type, after checking that it reports the size that it needs.
Verdict List(HiiDatabaseProtocol* database, HiiPackageType type, std::vector<HiiHandle>& out) {
  size_t size = 0;
  CHECK_STATUS(EFI_BUFFER_TOO_SMALL, database->ListPackageLists(database, type, nullptr, &size, nullptr));
  CHECK_THAT(size > 0 && size % sizeof(HiiHandle) == 0, "a list of handles of %u bytes", size);
  const size_t needed = size;
  out.assign(needed / sizeof(HiiHandle), nullptr);
  CHECK_OK(database->ListPackageLists(database, type, nullptr, &size, out.data()));
  CHECK_THAT(size == needed, "%u bytes of handles written after asking for %u", size, needed);
  return Pass();
}

size_t CountOf(const std::vector<HiiHandle>& handles, HiiHandle wanted) {
  size_t count = 0;
  for (const HiiHandle handle : handles) count += handle == wanted;
  return count;
}

// Starts the driver and registers the service form's list for it.
struct PublishedForm {
  ServiceProtocols services = LocateServiceProtocols();
  std::unique_ptr<ServiceDriver> driver;
  std::unique_ptr<RegisteredPackageList> list;

  Verdict Publish(const std::vector<uint8_t>& packages) {
    CHECK_THAT(services.database && services.strings && services.routing, "the HII services are not all there");
    driver = ServiceDriver::Start(services.routing);
    CHECK_THAT(driver != nullptr, "the driver's protocols could not be installed");
    list = std::make_unique<RegisteredPackageList>(services.database);
    CHECK_OK(list->Add(packages, driver->handle()));
    CHECK_THAT(list->handle() != nullptr, "NewPackageList gave no handle");
    return Pass();
  }
};

// What the package notifications saw, and what an export of the list from inside the notification gave, as the
// setup exports a list that a notification names. The notification has no context, so the record is the check's.
struct NotificationRecord {
  HiiPackageType type;
  HiiHandle handle;
  HiiNotifyType why;
  std::vector<uint8_t> package;
  std::string exportFailure;    // Empty when the list could be exported.
  uint32_t exportedLength = 0;  // What the exported list's header said.
  size_t exportedSize = 0;
  std::vector<uint8_t> exportedForm;  // The list's form package at that moment; empty when it had none.
};

struct NotificationListener {
  HiiDatabaseProtocol* database;
  std::vector<NotificationRecord>* seen;
};
NotificationListener gListener{};

Status EFIAPI RecordNotification(HiiPackageType type, const Guid*, const HiiPackageHeader* package, HiiHandle handle,
                                 HiiNotifyType why) {
  if (!gListener.seen) return EFI_SUCCESS;
  NotificationRecord record{type, handle, why, {}, {}, 0, 0, {}};
  if (package) {
    const auto* start = reinterpret_cast<const uint8_t*>(package);
    record.package.assign(start, start + package->length());
  }
  ExportedList exported;
  record.exportFailure = Export(gListener.database, handle, exported, false).failure;
  record.exportedLength = exported.headerLength;
  record.exportedSize = exported.bytes.size();
  for (const ExportedPackage& each : exported.packages) {
    if (each.type == HiiPackageType::Forms) record.exportedForm.assign(each.bytes.begin(), each.bytes.end());
  }
  gListener.seen->push_back(std::move(record));
  return EFI_SUCCESS;
}

class NotificationScope {
 public:
  explicit NotificationScope(HiiDatabaseProtocol* database) : database_(database) { gListener = {database, &seen}; }
  NotificationScope(const NotificationScope&) = delete;
  ~NotificationScope() {
    UnregisterAll();
    gListener = {};
  }

  Status Register(HiiNotifyType why) {
    Handle handle = nullptr;
    const Status status =
        database_->RegisterPackageNotify(database_, HiiPackageType::Forms, nullptr, RecordNotification, why, &handle);
    if (Succeeded(status)) handles_.push_back(handle);
    return status;
  }
  Status UnregisterAll() {
    Status result = EFI_SUCCESS;
    for (const Handle handle : handles_) {
      const Status status = database_->UnregisterPackageNotify(database_, handle);
      if (Failed(status)) result = status;
    }
    handles_.clear();
    return result;
  }

  std::vector<NotificationRecord> seen;

 private:
  HiiDatabaseProtocol* database_;
  std::vector<Handle> handles_;
};

// `headerLength` is what the list exported inside the notification must say of its length; by default its size.
Verdict ExpectNotification(const std::vector<NotificationRecord>& seen, size_t index, HiiNotifyType why,
                           HiiHandle handle, Bytes form, std::optional<size_t> headerLength = std::nullopt) {
  CHECK_THAT(seen.size() > index, "notification %u never came (%u came)", index, seen.size());
  const NotificationRecord& record = seen[index];
  CHECK_THAT(record.why == why, "notification %u is of kind %u, not %u", index, record.why, why);
  CHECK_THAT(record.type == HiiPackageType::Forms, "notification %u is for a package of type %u", index, record.type);
  CHECK_THAT(record.handle == handle, "notification %u names another package list", index);
  CHECK_THAT(BytesEqual(record.package, form), "notification %u passed another package (%u bytes)", index,
             record.package.size());
  CHECK_THAT(record.exportFailure.empty(), "exporting the list in notification %u failed: %a", index,
             record.exportFailure);
  CHECK_THAT(BytesEqual(record.exportedForm, form), "the list exported in notification %u holds another form", index);
  const size_t length = headerLength.value_or(record.exportedSize);
  CHECK_THAT(record.exportedLength == length, "the list exported in notification %u says %u bytes, not %u", index,
             record.exportedLength, length);
  return Pass();
}

}  // namespace

Verdict HiiDatabaseExportsTheListIntact() {
  PublishedForm form;
  CHECK_STEP(form.Publish(ServicePackageList()));
  HiiDatabaseProtocol* database = form.services.database;
  ExportedList exported;
  CHECK_STEP(Export(database, form.list->handle(), exported));
  CHECK_STEP(ExpectServicePackages(exported, *form.driver, ServiceFormPackage()));
  // One list of a GUID for each driver.
  RegisteredPackageList again(database);
  CHECK_STATUS(EFI_INVALID_PARAMETER, again.Add(ServicePackageList(), form.driver->handle()));

  // Packages given out of order come back by kind, without a device path for a list without a driver.
  const std::vector<uint8_t> packages[] = {ServiceStringPackage(kFrench), ServiceFormPackage(),
                                           ServiceStringPackage(kEnglish)};
  const Bytes views[] = {packages[0], packages[1], packages[2]};
  const std::vector<uint8_t> shuffled = *hii::PackageList(kServicePackageListGuid, views);
  RegisteredPackageList unbound(database);
  CHECK_OK(unbound.Add(shuffled, nullptr));
  ExportedList sorted;
  CHECK_STEP(Export(database, unbound.handle(), sorted));
  CHECK_THAT(sorted.packages.size() == 3, "%u packages came back, not 3", sorted.packages.size());
  for (size_t i = 0; i < sorted.packages.size(); ++i) {
    constexpr size_t kByKind[] = {1, 0, 2};
    const std::vector<uint8_t>& expected = packages[kByKind[i]];
    CHECK_THAT(BytesEqual(sorted.packages[i].bytes, expected), "package %u of the shuffled list is another", i);
  }
  return Pass();
}

Verdict HiiDatabaseListsTheFormAndItsDriver() {
  PublishedForm form;
  CHECK_STEP(form.Publish(ServicePackageList()));
  HiiDatabaseProtocol* database = form.services.database;
  const HiiHandle handle = form.list->handle();
  for (const HiiPackageType type : {HiiPackageType::Forms, HiiPackageType::Strings, HiiPackageType::All}) {
    std::vector<HiiHandle> handles;
    CHECK_STEP(List(database, type, handles));
    CHECK_THAT(CountOf(handles, handle) == 1, "the list appears %u times among those of type %u",
               CountOf(handles, handle), type);
  }
  std::vector<HiiHandle> fonts;
  size_t size = 0;
  const Status fontStatus = database->ListPackageLists(database, HiiPackageType::Fonts, nullptr, &size, nullptr);
  if (fontStatus == EFI_BUFFER_TOO_SMALL) {
    CHECK_STEP(List(database, HiiPackageType::Fonts, fonts));
  } else {
    CHECK_THAT(fontStatus == EFI_NOT_FOUND, "listing font packages returned %r", fontStatus);
  }
  CHECK_THAT(CountOf(fonts, handle) == 0, "the list is listed among those with fonts");
  Handle driver = nullptr;
  CHECK_OK(database->GetPackageListHandle(database, handle, &driver));
  CHECK_THAT(driver == form.driver->handle(), "the list is bound to another driver handle");
  return Pass();
}

Verdict HiiDatabaseForgetsARemovedList() {
  PublishedForm form;
  CHECK_STEP(form.Publish(ServicePackageList()));
  HiiDatabaseProtocol* database = form.services.database;
  const HiiHandle handle = form.list->handle();
  CHECK_OK(form.list->Remove());
  size_t size = 0;
  std::vector<HiiHandle> handles;
  const Status listed = database->ListPackageLists(database, HiiPackageType::Forms, nullptr, &size, nullptr);
  if (listed == EFI_BUFFER_TOO_SMALL) CHECK_STEP(List(database, HiiPackageType::Forms, handles));
  CHECK_THAT(CountOf(handles, handle) == 0, "a removed list is still listed");
  size = 0;
  CHECK_STATUS(EFI_NOT_FOUND, database->ExportPackageLists(database, handle, &size, nullptr));
  CHECK_STATUS(EFI_NOT_FOUND, database->RemovePackageList(database, handle));
  Handle driver = nullptr;
  CHECK_STATUS(EFI_INVALID_PARAMETER, database->GetPackageListHandle(database, handle, &driver));
  return Pass();
}

Verdict HiiDatabaseUpdateReplacesTheForm() {
  PublishedForm form;
  CHECK_STEP(form.Publish(ServicePackageList()));
  HiiDatabaseProtocol* database = form.services.database;
  constexpr uint8_t kRevision = 1;
  const std::vector<uint8_t> update = ServiceFormOnlyList(kRevision);
  CHECK_OK(database->UpdatePackageList(database, form.list->handle(), AsPackageList(update)));
  ExportedList exported;
  CHECK_STEP(Export(database, form.list->handle(), exported));
  // The form is the new one; the strings, of a type that the update did not carry, stay.
  CHECK_STEP(ExpectServicePackages(exported, *form.driver, ServiceFormPackage(kRevision)));
  return Pass();
}

Verdict HiiDatabaseNotifiesAddAndRemove() {
  ServiceProtocols services = LocateServiceProtocols();
  CHECK_THAT(services.database && services.routing, "the HII services are not all there");
  NotificationScope notifications(services.database);
  for (const HiiNotifyType why : {HiiNotifyType::NewPack, HiiNotifyType::AddPack, HiiNotifyType::RemovePack}) {
    CHECK_OK(notifications.Register(why));
  }
  PublishedForm form;
  const std::vector<uint8_t> given = ServicePackageList();
  CHECK_STEP(form.Publish(given));
  const HiiHandle handle = form.list->handle();
  const std::vector<uint8_t> original = ServiceFormPackage();
  CHECK_THAT(notifications.seen.size() == 1, "adding a list gave %u notifications, not 1", notifications.seen.size());
  // While the firmware adds a list, its export carries the header as the caller gave it, length and all, though it
  // holds only the packages added so far.
  CHECK_STEP(ExpectNotification(notifications.seen, 0, HiiNotifyType::NewPack, handle, original, given.size()));

  constexpr uint8_t kRevision = 1;
  const std::vector<uint8_t> update = ServiceFormOnlyList(kRevision);
  const std::vector<uint8_t> revised = ServiceFormPackage(kRevision);
  CHECK_OK(services.database->UpdatePackageList(services.database, handle, AsPackageList(update)));
  CHECK_THAT(notifications.seen.size() == 3, "an update gave %u notifications, not 2", notifications.seen.size() - 1);
  CHECK_STEP(ExpectNotification(notifications.seen, 1, HiiNotifyType::RemovePack, handle, original));
  CHECK_STEP(ExpectNotification(notifications.seen, 2, HiiNotifyType::AddPack, handle, revised));

  CHECK_OK(form.list->Remove());
  CHECK_THAT(notifications.seen.size() == 4, "removing the list gave %u notifications, not 1",
             notifications.seen.size() - 3);
  CHECK_STEP(ExpectNotification(notifications.seen, 3, HiiNotifyType::RemovePack, handle, revised));

  // Once unregistered, nothing more is told.
  CHECK_OK(notifications.UnregisterAll());
  RegisteredPackageList again(services.database);
  CHECK_OK(again.Add(ServicePackageList(), form.driver->handle()));
  CHECK_OK(again.Remove());
  CHECK_THAT(notifications.seen.size() == 4, "%u notifications came after unregistering",
             notifications.seen.size() - 4);
  return Pass();
}

}  // namespace service_checks
