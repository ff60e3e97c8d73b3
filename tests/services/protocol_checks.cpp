// Protocols through the boot services: install, find, reinstall and uninstall, a device path that two handles cannot
// share, and the notification that tells of each new handle.

#include <algorithm>
#include <vector>

#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/pool.h"

namespace service_checks {
namespace {

// ProtocolsInstallLocateAndUninstall expects exactly one handle to carry this protocol after its
// own install and none at its end, so no other code may leave it installed.
constexpr Guid kCheckProtocol = "B51E9D08-4C6F-4A27-83D2-E09A5F1C6B37"_guid;
constexpr Guid kPathVendor = "1C7D3E95-82B0-4F64-A5C9-6E2D0B8F4A13"_guid;

// The checks tell markers apart by address; the value is never read.
struct Marker {
  uint32_t value;
};

// Uninstalls what is still installed when it goes.
struct Installed {
  // Null both asks the firmware for a new handle and tells the destructor that there is nothing to
  // uninstall.
  Handle handle = nullptr;
  const Guid* guid = nullptr;
  // Must name the interface that is installed now. After a reinstall the caller has to set it, or
  // the destructor asks for an interface that the handle no longer has and the protocol stays.
  void* interface = nullptr;
  ~Installed() {
    if (handle) gBoot->UninstallProtocolInterface(handle, guid, interface);
  }
  // Keeps the address of the GUID, not a copy, so the GUID has to outlive this object. A failed
  // install on a new handle leaves the handle null, and the destructor then does nothing.
  Status Install(const Guid& protocol, void* with) {
    guid = &protocol;
    interface = with;
    return gBoot->InstallProtocolInterface(&handle, guid, InterfaceType::Native, with);
  }
};

// A failed search, EFI_NOT_FOUND included, gives an empty vector, so a caller cannot tell an error
// from a protocol that nobody has. The handles are copied out before the pool buffer goes.
std::vector<Handle> HandlesByProtocol(const Guid& guid) {
  size_t count = 0;
  PoolPtr<Handle> buffer;
  if (Failed(gBoot->LocateHandleBuffer(LocateSearchType::ByProtocol, &guid, nullptr, &count, Out(buffer)))) return {};
  return {buffer.get(), buffer.get() + count};
}

// The handles that a notification's registration has not yet reported, up to EFI_NOT_FOUND.
Verdict NewHandles(void* registration, std::vector<Handle>& out) {
  // Each call reports only what it read itself, nothing from the call before.
  out.clear();
  // Bounds the loop should the firmware repeat a handle for ever. The sixteenth call must already
  // return EFI_NOT_FOUND: fifteen new handles pass, sixteen fail.
  constexpr size_t kMostHandles = 16;
  for (size_t i = 0; i < kMostHandles; ++i) {
    Handle handle = nullptr;
    // The size goes in as the room and comes back as the bytes written, so it is set anew on each
    // pass. A search by registration gives one handle a call.
    size_t size = sizeof(handle);
    const Status status =
        gBoot->LocateHandle(LocateSearchType::ByRegisterNotify, nullptr, registration, &size, &handle);
    if (status == EFI_NOT_FOUND) return Pass();
    CHECK_THAT(status == EFI_SUCCESS, "LocateHandle by registration returned %r", status);
    CHECK_THAT(size == sizeof(handle), "LocateHandle by registration gave %u bytes", size);
    out.push_back(handle);
  }
  return Fail(__FILE__, __LINE__, "LocateHandle by registration does not run out of handles");
}

}  // namespace

Verdict ProtocolsInstallLocateAndUninstall() {
  Marker first{1};
  Marker second{2};
  // Declared after the markers, so it is destroyed first and uninstalls while they still exist.
  Installed installed;
  CHECK_OK(installed.Install(kCheckProtocol, &first));
  CHECK_THAT(installed.handle != nullptr, "installing on a new handle gave none");
  void* found = nullptr;
  CHECK_OK(gBoot->LocateProtocol(&kCheckProtocol, nullptr, &found));
  CHECK_THAT(found == &first, "LocateProtocol found another interface");
  // Cleared so that the pointer from LocateProtocol cannot pass for an answer of HandleProtocol.
  found = nullptr;
  CHECK_OK(gBoot->HandleProtocol(installed.handle, &kCheckProtocol, &found));
  CHECK_THAT(found == &first, "HandleProtocol found another interface");
  const std::vector<Handle> handles = HandlesByProtocol(kCheckProtocol);
  CHECK_THAT(handles.size() == 1 && handles[0] == installed.handle, "%u handles have the protocol, not 1",
             handles.size());
  // The install takes the handle by pointer and may write to it; a copy keeps the one that the
  // cleanup needs.
  Handle handle = installed.handle;
  CHECK_STATUS(EFI_INVALID_PARAMETER,
               gBoot->InstallProtocolInterface(&handle, &kCheckProtocol, InterfaceType::Native, &second));

  CHECK_OK(gBoot->ReinstallProtocolInterface(installed.handle, &kCheckProtocol, &first, &second));
  installed.interface = &second;
  CHECK_OK(gBoot->HandleProtocol(installed.handle, &kCheckProtocol, &found));
  CHECK_THAT(found == &second, "the reinstalled interface is not the new one");
  // The old interface no longer matches what the handle has, though the GUID does.
  CHECK_STATUS(EFI_NOT_FOUND, gBoot->UninstallProtocolInterface(installed.handle, &kCheckProtocol, &first));

  CHECK_OK(gBoot->UninstallProtocolInterface(installed.handle, &kCheckProtocol, &second));
  // Already uninstalled by hand, so the destructor must not try again; a handle that loses its
  // last protocol ceases to exist.
  installed.handle = nullptr;
  CHECK_STATUS(EFI_NOT_FOUND, gBoot->LocateProtocol(&kCheckProtocol, nullptr, &found));
  CHECK_THAT(HandlesByProtocol(kCheckProtocol).empty(), "an uninstalled protocol is still found");

  // A device path belongs to one handle: installing it on a second one together with others installs nothing.
  OwnedDevicePath path;
  path.Append(path_node::kHardwareVendor, BytesOf(kPathVendor));
  Handle owner = nullptr;
  CHECK_OK(gBoot->InstallMultipleProtocolInterfaces(&owner, &DevicePath::kGuid, path.get(), nullptr));
  Handle second_handle = nullptr;
  // The check protocol comes before the path, so a firmware that works in order has already
  // installed it when the path is refused and must take it back.
  const Status twice = gBoot->InstallMultipleProtocolInterfaces(&second_handle, &kCheckProtocol, &first,
                                                                &DevicePath::kGuid, path.get(), nullptr);
  // The outcome is recorded here and judged only after both uninstalls, so that a wrong result
  // does not leave the firmware with a pointer to a path that goes with this function.
  const bool leftOver = Succeeded(gBoot->LocateProtocol(&kCheckProtocol, nullptr, &found));
  if (Succeeded(twice)) {
    gBoot->UninstallMultipleProtocolInterfaces(second_handle, &kCheckProtocol, &first, &DevicePath::kGuid, path.get(),
                                               nullptr);
  }
  CHECK_OK(gBoot->UninstallMultipleProtocolInterfaces(owner, &DevicePath::kGuid, path.get(), nullptr));
  CHECK_THAT(twice == EFI_ALREADY_STARTED, "a device path installed twice returned %r", twice);
  CHECK_THAT(!leftOver, "a refused InstallMultipleProtocolInterfaces left a protocol installed");
  return Pass();
}

Verdict ProtocolNotificationsReportNewHandles() {
  uint64_t notified = 0;
  // The callback holds a reference to the counter, which is declared first and so outlives the
  // event. The counts below are read straight after each install, which relies on the check
  // running below the callback level, where a signalled notification runs at once.
  auto event = Event::Notify(Tpl::Callback, [&] { ++notified; });
  CHECK_OK(event.status());
  void* registration = nullptr;
  CHECK_OK(gBoot->RegisterProtocolNotify(&kCheckProtocol, event->get(), &registration));
  std::vector<Handle> seen;
  CHECK_STEP(NewHandles(registration, seen));
  CHECK_THAT(seen.empty() && notified == 0, "a registration reported %u handles before any install", seen.size());

  Marker markers[3] = {{1}, {2}, {3}};
  Installed installed[3];
  CHECK_OK(installed[0].Install(kCheckProtocol, &markers[0]));
  CHECK_THAT(notified == 1, "one install notified %u times", notified);
  // Reading the registration also empties it, so the next call reports only later installs.
  CHECK_STEP(NewHandles(registration, seen));
  CHECK_THAT(seen == std::vector<Handle>{installed[0].handle}, "one install reported %u handles", seen.size());

  CHECK_OK(installed[1].Install(kCheckProtocol, &markers[1]));
  CHECK_OK(installed[2].Install(kCheckProtocol, &markers[2]));
  // The counter is never reset: one from the first install and two from these make three.
  CHECK_THAT(notified == 3, "three installs notified %u times", notified);
  CHECK_STEP(NewHandles(registration, seen));
  CHECK_THAT((seen == std::vector<Handle>{installed[1].handle, installed[2].handle}),
             "two installs reported %u handles, or in another order", seen.size());
  void* newest = nullptr;
  // NewHandles has used up the registration, so a search through it finds nothing although three
  // handles carry the protocol.
  CHECK_STATUS(EFI_NOT_FOUND, gBoot->LocateProtocol(&kCheckProtocol, registration, &newest));

  // A reinstall tells of its handle again.
  Marker replacement{4};
  CHECK_OK(gBoot->ReinstallProtocolInterface(installed[0].handle, &kCheckProtocol, &markers[0], &replacement));
  // The destructor must name the replacement, as the first marker is no longer installed.
  installed[0].interface = &replacement;
  CHECK_THAT(notified == 4, "a reinstall did not notify");
  CHECK_STEP(NewHandles(registration, seen));
  CHECK_THAT(seen == std::vector<Handle>{installed[0].handle}, "a reinstall reported %u handles", seen.size());

  // Uninstalling tells nothing.
  CHECK_OK(gBoot->UninstallProtocolInterface(installed[2].handle, &kCheckProtocol, &markers[2]));
  // Only this handle is dropped from the cleanup; the destructors still uninstall the other two.
  installed[2].handle = nullptr;
  CHECK_THAT(notified == 4, "an uninstall notified");
  return Pass();
}

}  // namespace service_checks
