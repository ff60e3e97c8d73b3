/*
 * Keeps a UEFI protocol database in ordinary memory and serves the boot services that read and
 * change it. handles_ owns a record for each handle, the record lists its interfaces, and each
 * interface lists the agents that have it open. Table calls arrive at free functions, which
 * forward to the HostProtocols of the current firmware. A new or replaced interface goes through
 * Notify, which queues the handle on the matching registrations and signals their events; Search
 * and NextNew hand the queued handles out later.
 */
#include "tests/support/host_protocols.h"

#include <algorithm>
#include <cstring>

#include "tests/support/host_firmware.h"
#include "uefi/device_path.h"

namespace {

struct OpenEntry {
  Handle agent;
  Handle controller;
  uint32_t attributes;
  uint32_t count;
};

// guid points at the copy that Intern keeps, not at the caller's. installation is a rising number
// that orders the results of a ByProtocol search; Reinstall leaves it alone, so a replaced
// interface keeps its place.
struct InterfaceEntry {
  const Guid* guid;
  void* interface;
  uint64_t installation;
  std::vector<OpenEntry> opens;
};

}  // namespace

// A Handle is the address of such a record. The heap may give the address of a freed record to a
// later one, and serial tells the two apart.
struct OpaqueHandle {
  uint64_t serial;
  std::vector<InterfaceEntry> interfaces;

  // The result points into the vector, so it holds only until the next interface is added to or
  // removed from this handle.
  InterfaceEntry* Find(const Guid& guid) {
    const auto found =
        std::find_if(interfaces.begin(), interfaces.end(), [&](auto& entry) { return *entry.guid == guid; });
    return found == interfaces.end() ? nullptr : &*found;
  }
};

// The address of a registration is the key its caller gets. It is allocated on its own so that the
// key stays valid while the list of registrations grows or shrinks around it.
struct HostProtocols::Registration {
  const Guid* guid;
  EventHandle event;
  // Handles that received the protocol since they were last taken, with the serial that tells a reused address.
  std::deque<std::pair<Handle, uint64_t>> fresh;
};

namespace {

constexpr uint32_t kDriverOpen = kOpenByDriver | kOpenExclusive;

HostProtocols& Protocols() { return HostFirmware::Current().protocols(); }

// Changes to the database are made at TPL_NOTIFY, as in real firmware.
class DatabaseLock {
 public:
  DatabaseLock() {
    HostEvents& events = HostFirmware::Current().events();
    // The maximum leaves a caller that already runs above TPL_NOTIFY at its level, as a raise must
    // not lower it. The destructor restores the level found here on each way out of the scope,
    // early error returns included.
    previous_ = events.Raise(std::max(events.tpl(), Tpl::Notify));
  }
  DatabaseLock(const DatabaseLock&) = delete;
  ~DatabaseLock() { HostFirmware::Current().events().Restore(previous_); }

 private:
  Tpl previous_;
};

using InterfacePairs = std::vector<std::pair<const Guid*, void*>>;

// Reads GUID and interface in turn until a null GUID ends the list; a null interface is an
// ordinary value and does not end it. The arguments lie where the Microsoft x64 convention puts
// them, so the ms variants of the builtins are needed to walk them.
InterfacePairs TakePairs(__builtin_ms_va_list& arguments) {
  InterfacePairs pairs;
  while (const Guid* guid = __builtin_va_arg(arguments, const Guid*)) {
    pairs.emplace_back(guid, __builtin_va_arg(arguments, void*));
  }
  return pairs;
}

Status EFIAPI InstallProtocolInterface(Handle* handle, const Guid* guid, InterfaceType type, void* interface) {
  return Protocols().Install(handle, guid, type, interface);
}
Status EFIAPI ReinstallProtocolInterface(Handle handle, const Guid* guid, void* previous, void* interface) {
  return Protocols().Reinstall(handle, guid, previous, interface);
}
Status EFIAPI UninstallProtocolInterface(Handle handle, const Guid* guid, void* interface) {
  return Protocols().Uninstall(handle, guid, interface);
}
Status EFIAPI HandleProtocol(Handle handle, const Guid* guid, void** interface) {
  return Protocols().HandleProtocol(handle, guid, interface);
}
Status EFIAPI RegisterProtocolNotify(const Guid* guid, EventHandle event, void** registration) {
  return Protocols().RegisterNotify(guid, event, registration);
}
Status EFIAPI LocateHandle(LocateSearchType type, const Guid* guid, void* key, size_t* size, Handle* buffer) {
  return Protocols().LocateHandle(type, guid, key, size, buffer);
}
Status EFIAPI LocateDevicePath(const Guid* guid, const DevicePath** path, Handle* device) {
  return Protocols().LocateDevicePath(guid, path, device);
}
Status EFIAPI OpenProtocol(Handle handle, const Guid* guid, void** interface, Handle agent, Handle controller,
                           uint32_t attributes) {
  return Protocols().Open(handle, guid, interface, agent, controller, attributes);
}
Status EFIAPI CloseProtocol(Handle handle, const Guid* guid, Handle agent, Handle controller) {
  return Protocols().Close(handle, guid, agent, controller);
}
Status EFIAPI OpenProtocolInformation(Handle handle, const Guid* guid, OpenProtocolInformationEntry** entries,
                                      size_t* count) {
  return Protocols().OpenInformation(handle, guid, entries, count);
}
Status EFIAPI ProtocolsPerHandle(Handle handle, Guid*** guids, size_t* count) {
  return Protocols().ProtocolsPerHandle(handle, guids, count);
}
Status EFIAPI LocateHandleBuffer(LocateSearchType type, const Guid* guid, void* key, size_t* count, Handle** buffer) {
  return Protocols().LocateHandleBuffer(type, guid, key, count, buffer);
}
Status EFIAPI LocateProtocol(const Guid* guid, void* registration, void** interface) {
  return Protocols().LocateProtocol(guid, registration, interface);
}
Status EFIAPI InstallMultipleProtocolInterfaces(Handle* handle, ...) {
  __builtin_ms_va_list arguments;
  __builtin_ms_va_start(arguments, handle);
  const InterfacePairs pairs = TakePairs(arguments);
  __builtin_ms_va_end(arguments);
  return Protocols().InstallMultiple(handle, pairs);
}
Status EFIAPI UninstallMultipleProtocolInterfaces(Handle handle, ...) {
  __builtin_ms_va_list arguments;
  __builtin_ms_va_start(arguments, handle);
  const InterfacePairs pairs = TakePairs(arguments);
  __builtin_ms_va_end(arguments);
  return Protocols().UninstallMultiple(handle, pairs);
}

// The bytes of a path that the firmware holds, end node excluded.
Bytes PathBytes(const DevicePath* path) {
  const auto* start = reinterpret_cast<const uint8_t*>(path);
  size_t size = 0;
  // A length smaller than the node header ends the walk like an end node does. Without that test a
  // length of 0 would keep the loop on the same node forever.
  while (path->kind.type != DevicePathType::End && path->length >= sizeof(DevicePath)) {
    size += path->length;
    path = reinterpret_cast<const DevicePath*>(start + size);
  }
  return {start, size};
}

// Whether `prefix` is made of the whole first nodes of `path`.
bool PathStartsWith(Bytes path, Bytes prefix) {
  // Equal bytes are not enough: the prefix must also stop where a node stops. With nodes of 12, 6
  // and 8 bytes, a prefix of 18 bytes is reached by the steps 12 and 18 and matches, while one of
  // 15 is stepped over and does not. An empty prefix matches every path.
  if (prefix.size() > path.size() || !BytesEqual(path.first(prefix.size()), prefix)) return false;
  size_t offset = 0;
  while (offset < prefix.size()) offset += reinterpret_cast<const DevicePath*>(path.data() + offset)->length;
  return offset == prefix.size();
}

}  // namespace

// Constructor and destructor are defined here because the members own OpaqueHandle and
// Registration objects, and those types are complete only in this file.
HostProtocols::HostProtocols() = default;
HostProtocols::~HostProtocols() = default;

void HostProtocols::Fill(BootServices& table) {
  table.InstallProtocolInterface = ::InstallProtocolInterface;
  table.ReinstallProtocolInterface = ::ReinstallProtocolInterface;
  table.UninstallProtocolInterface = ::UninstallProtocolInterface;
  table.HandleProtocol = ::HandleProtocol;
  table.RegisterProtocolNotify = ::RegisterProtocolNotify;
  table.LocateHandle = ::LocateHandle;
  table.LocateDevicePath = ::LocateDevicePath;
  table.OpenProtocol = ::OpenProtocol;
  table.CloseProtocol = ::CloseProtocol;
  table.OpenProtocolInformation = ::OpenProtocolInformation;
  table.ProtocolsPerHandle = ::ProtocolsPerHandle;
  table.LocateHandleBuffer = ::LocateHandleBuffer;
  table.LocateProtocol = ::LocateProtocol;
  table.InstallMultipleProtocolInterfaces = ::InstallMultipleProtocolInterfaces;
  table.UninstallMultipleProtocolInterfaces = ::UninstallMultipleProtocolInterfaces;
}

const Guid* HostProtocols::Intern(const Guid& guid) {
  // Gives equal GUIDs one shared copy, so entries do not depend on the lifetime of the caller's
  // GUID. Interfaces and registrations keep the returned address, so guids_ must never move or
  // drop an element.
  const auto found = std::find(guids_.begin(), guids_.end(), guid);
  if (found != guids_.end()) return &*found;
  return &guids_.emplace_back(guid);
}

OpaqueHandle* HostProtocols::HandleRecord(Handle handle) const {
  if (!handle) return nullptr;
  // Compares addresses without reading through the handle, so a stale or made-up value yields null
  // rather than a bad access. The other methods rely on this before they touch a record.
  const auto found =
      std::find_if(handles_.begin(), handles_.end(), [&](auto& record) { return record.get() == handle; });
  return found == handles_.end() ? nullptr : found->get();
}

bool HostProtocols::IsHandle(Handle handle) const { return HandleRecord(handle) != nullptr; }

void* HostProtocols::Find(Handle handle, const Guid& guid) const {
  OpaqueHandle* record = HandleRecord(handle);
  InterfaceEntry* entry = record ? record->Find(guid) : nullptr;
  // Null can mean an unknown handle, a missing protocol or an interface that was installed as a
  // null pointer. Callers that must tell these apart use the record itself, as HandleProtocol
  // does.
  return entry ? entry->interface : nullptr;
}

void HostProtocols::ForgetEvent(EventHandle event) {
  // The keys of the dropped registrations match nothing from here on, so a later search with one
  // of them fails instead of reaching freed memory.
  std::erase_if(registrations_, [&](auto& registration) { return registration->event == event; });
}

void HostProtocols::Notify(Handle handle, const Guid& guid) {
  // The index is compared with the current size on each pass and the registration is not touched
  // after Signal, so the loop would stand a change of the list during that call.
  for (size_t i = 0; i < registrations_.size(); ++i) {
    Registration& registration = *registrations_[i];
    if (*registration.guid != guid) continue;
    const std::pair fresh{handle, handle->serial};
    // A handle waits at most once in each queue, however often the protocol is replaced before
    // somebody takes it. The event is signalled even when the handle was waiting already.
    if (std::find(registration.fresh.begin(), registration.fresh.end(), fresh) == registration.fresh.end()) {
      registration.fresh.push_back(fresh);
    }
    HostFirmware::Current().events().Signal(registration.event);
  }
}

Status HostProtocols::InstallOne(Handle* handle, const Guid& guid, void* interface) {
  // A null *handle asks for a new handle; any other value must be a known one. A handle carries a
  // protocol once at most, so a second install of the same GUID is refused before anything
  // changes.
  OpaqueHandle* record = *handle ? HandleRecord(*handle) : nullptr;
  if (*handle && !record) return EFI_INVALID_PARAMETER;
  if (record && record->Find(guid)) return EFI_INVALID_PARAMETER;
  if (!record) {
    record = handles_.emplace_back(std::make_unique<OpaqueHandle>(OpaqueHandle{++handlesMade_, {}})).get();
  }
  record->interfaces.push_back({Intern(guid), interface, ++installations_, {}});
  *handle = record;
  // Comes last, when the entry is in place and the caller's handle is set, so that whoever reacts
  // to the event can find the new interface.
  Notify(record, guid);
  return EFI_SUCCESS;
}

Status HostProtocols::UninstallOne(Handle handle, const Guid& guid, void* interface) {
  OpaqueHandle* record = HandleRecord(handle);
  if (!record) return EFI_INVALID_PARAMETER;
  InterfaceEntry* entry = record->Find(guid);
  // The interface pointer must match as well as the GUID, so a caller cannot remove an interface
  // that has since been replaced.
  if (!entry || entry->interface != interface) return EFI_NOT_FOUND;
  // Real firmware would stop the drivers that hold it; on the host no driver is ever connected that way.
  if (std::any_of(entry->opens.begin(), entry->opens.end(), [](auto& open) { return open.attributes & kDriverOpen; })) {
    return EFI_ACCESS_DENIED;
  }
  // The pointer difference turns the entry into its index. Opens without a driver or exclusive bit
  // do not block the removal; their records vanish with the entry. An emptied handle stays, since
  // the callers decide when to prune it.
  record->interfaces.erase(record->interfaces.begin() + (entry - record->interfaces.data()));
  return EFI_SUCCESS;
}

void HostProtocols::PruneIfEmpty(Handle handle) {
  // A handle lives as long as it has a protocol. This is a step apart from UninstallOne because
  // UninstallMultiple may have to put protocols back on a handle it has just emptied.
  std::erase_if(handles_, [&](auto& record) { return record.get() == handle && record->interfaces.empty(); });
}

Status HostProtocols::Install(Handle* handle, const Guid* guid, InterfaceType type, void* interface) {
  if (!handle || !guid || type != InterfaceType::Native) return EFI_INVALID_PARAMETER;
  DatabaseLock lock;
  return InstallOne(handle, *guid, interface);
}

Status HostProtocols::Uninstall(Handle handle, const Guid* guid, void* interface) {
  if (!guid) return EFI_INVALID_PARAMETER;
  DatabaseLock lock;
  TRY(UninstallOne(handle, *guid, interface));
  PruneIfEmpty(handle);
  return EFI_SUCCESS;
}

Status HostProtocols::Reinstall(Handle handle, const Guid* guid, void* previous, void* interface) {
  if (!guid) return EFI_INVALID_PARAMETER;
  DatabaseLock lock;
  OpaqueHandle* record = HandleRecord(handle);
  if (!record) return EFI_INVALID_PARAMETER;
  InterfaceEntry* entry = record->Find(*guid);
  if (!entry || entry->interface != previous) return EFI_NOT_FOUND;
  // Only the pointer changes: the open records and the installation number stay. Notify then makes
  // the handle count as new for the registrations of this protocol.
  entry->interface = interface;
  Notify(handle, *guid);
  return EFI_SUCCESS;
}

Status HostProtocols::InstallMultiple(Handle* handle, std::span<const std::pair<const Guid*, void*>> interfaces) {
  if (!handle) return EFI_INVALID_PARAMETER;
  DatabaseLock lock;
  // All device paths are checked before the first install, so a refusal here needs no rollback.
  for (const auto& [guid, interface] : interfaces) {
    if (*guid != DevicePath::kGuid || !interface) continue;
    const auto* path = static_cast<const DevicePath*>(interface);
    Handle device = nullptr;
    // LocateDevicePath moves path past the part that an installed path covers. If it stops at the
    // end node, the same full path is present already; a mere parent leaves further nodes and does
    // no harm.
    if (Succeeded(LocateDevicePath(&DevicePath::kGuid, &path, &device)) && path->kind.type == DevicePathType::End) {
      return EFI_ALREADY_STARTED;
    }
  }
  const Handle original = *handle;
  // The first install may create the handle and writes it to *handle, so the remaining pairs land
  // on that same handle. A failure at index 2 removes the pairs 1 and 0, in that order, before the
  // error is returned.
  for (size_t i = 0; i < interfaces.size(); ++i) {
    const Status status = InstallOne(handle, *interfaces[i].first, interfaces[i].second);
    if (Failed(status)) {
      while (i-- > 0) UninstallOne(*handle, *interfaces[i].first, interfaces[i].second);
      // A handle that was there before keeps its other protocols; one made here goes again.
      if (*handle) PruneIfEmpty(*handle);
      *handle = original;
      return status;
    }
  }
  return EFI_SUCCESS;
}

Status HostProtocols::UninstallMultiple(Handle handle, std::span<const std::pair<const Guid*, void*>> interfaces) {
  DatabaseLock lock;
  for (size_t i = 0; i < interfaces.size(); ++i) {
    // On failure the pairs already removed are installed again, last one first. They go through
    // InstallOne, so they get new installation numbers and notify their registrations once more.
    // The handle has not been pruned yet, which keeps its address valid for this.
    if (Failed(UninstallOne(handle, *interfaces[i].first, interfaces[i].second))) {
      while (i-- > 0) InstallOne(&handle, *interfaces[i].first, interfaces[i].second);
      return EFI_INVALID_PARAMETER;
    }
  }
  PruneIfEmpty(handle);
  return EFI_SUCCESS;
}

Status HostProtocols::HandleProtocol(Handle handle, const Guid* guid, void** interface) {
  if (!guid || !interface) return EFI_INVALID_PARAMETER;
  *interface = nullptr;
  OpaqueHandle* record = HandleRecord(handle);
  if (!record) return EFI_INVALID_PARAMETER;
  InterfaceEntry* entry = record->Find(*guid);
  if (!entry) return EFI_UNSUPPORTED;
  *interface = entry->interface;
  return EFI_SUCCESS;
}

Status HostProtocols::RegisterNotify(const Guid* guid, EventHandle event, void** registration) {
  // Only installs and reinstalls after this point reach the queue; handles that carry the protocol
  // already are not put in it.
  if (!guid || !registration || !HostFirmware::Current().events().IsEvent(event)) return EFI_INVALID_PARAMETER;
  *registration =
      registrations_.emplace_back(std::make_unique<Registration>(Registration{Intern(*guid), event, {}})).get();
  return EFI_SUCCESS;
}

Handle HostProtocols::NextNew(Registration& registration, bool take) {
  auto& fresh = registration.fresh;
  // Clears entries from the front until one still holds: its handle exists, has the serial it was
  // queued with and still carries the protocol. Stale entries go even when take is false, while
  // the handle returned then stays for the next call.
  while (!fresh.empty()) {
    const auto [handle, serial] = fresh.front();
    OpaqueHandle* record = HandleRecord(handle);
    if (record && record->serial == serial && record->Find(*registration.guid)) break;
    fresh.pop_front();
  }
  if (fresh.empty()) return nullptr;
  const Handle next = fresh.front().first;
  if (take) fresh.pop_front();
  return next;
}

Result<std::vector<Handle>> HostProtocols::Search(LocateSearchType type, const Guid* guid, void* key, bool take) {
  std::vector<Handle> found;
  switch (type) {
    case LocateSearchType::AllHandles:
      for (const auto& record : handles_) found.push_back(record.get());
      break;
    case LocateSearchType::ByProtocol: {
      if (!guid) return EFI_INVALID_PARAMETER;
      // Sorted by installation number rather than by age of the handle. If the older of two
      // handles received the protocol second, it comes second, and LocateProtocol without a
      // registration picks the other one.
      std::vector<std::pair<uint64_t, Handle>> installed;
      for (const auto& record : handles_) {
        if (InterfaceEntry* entry = record->Find(*guid)) installed.emplace_back(entry->installation, record.get());
      }
      std::sort(installed.begin(), installed.end());
      for (const auto& [installation, handle] : installed) found.push_back(handle);
      break;
    }
    case LocateSearchType::ByRegisterNotify: {
      const auto registration = std::find_if(registrations_.begin(), registrations_.end(),
                                             [&](auto& candidate) { return candidate.get() == key; });
      if (!key || registration == registrations_.end()) return EFI_INVALID_PARAMETER;
      // One handle a call, as in real firmware.
      if (Handle next = NextNew(**registration, take)) found.push_back(next);
      break;
    }
    default: return EFI_INVALID_PARAMETER;
  }
  // An empty result becomes an error, so callers that get a list may use its first element without
  // a test.
  if (found.empty()) return EFI_NOT_FOUND;
  return found;
}

Status HostProtocols::LocateHandle(LocateSearchType type, const Guid* guid, void* key, size_t* size, Handle* buffer) {
  if (!size || (*size && !buffer)) return EFI_INVALID_PARAMETER;
  // Looks without taking, since the call may only be asking for the size. Three handles need 24
  // bytes with 8-byte pointers: a size of 0 gets 24 and EFI_BUFFER_TOO_SMALL, and the queue of a
  // registration stays as it was.
  const std::vector<Handle> found = TRY(Search(type, guid, key, false));
  const size_t needed = found.size() * sizeof(Handle);
  const bool fits = needed <= *size;
  *size = needed;
  if (!fits) return EFI_BUFFER_TOO_SMALL;
  std::copy(found.begin(), found.end(), buffer);
  // The handle has been delivered now, so a second search takes it off the queue.
  if (type == LocateSearchType::ByRegisterNotify) (void)Search(type, guid, key, true);
  return EFI_SUCCESS;
}

Status HostProtocols::LocateHandleBuffer(LocateSearchType type, const Guid* guid, void* key, size_t* count,
                                         Handle** buffer) {
  if (!count || !buffer) return EFI_INVALID_PARAMETER;
  *count = 0;
  *buffer = nullptr;
  const std::vector<Handle> found = TRY(Search(type, guid, key, true));
  void* memory = nullptr;
  // The array comes from the firmware's pool, so the caller owns it and returns it with FreePool,
  // and it counts as live until then.
  TRY(HostFirmware::Current().pool().Allocate(MemoryType::BootServicesData, found.size() * sizeof(Handle), &memory));
  *buffer = static_cast<Handle*>(memory);
  std::copy(found.begin(), found.end(), *buffer);
  *count = found.size();
  return EFI_SUCCESS;
}

Status HostProtocols::LocateProtocol(const Guid* guid, void* registration, void** interface) {
  if (!guid || !interface) return EFI_INVALID_PARAMETER;
  *interface = nullptr;
  Handle handle = nullptr;
  if (registration) {
    const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                    [&](auto& candidate) { return candidate.get() == registration; });
    if (found == registrations_.end()) return EFI_NOT_FOUND;
    // Each call takes one handle, so repeated calls walk through the new arrivals until the queue
    // is empty and EFI_NOT_FOUND comes back.
    handle = NextNew(**found, true);
  } else {
    const auto handles = Search(LocateSearchType::ByProtocol, guid, nullptr, false);
    if (handles) handle = handles->front();
  }
  if (!handle) return EFI_NOT_FOUND;
  *interface = Find(handle, *guid);
  return EFI_SUCCESS;
}

Status HostProtocols::LocateDevicePath(const Guid* guid, const DevicePath** path, Handle* device) {
  if (!guid || !path || !*path || !device) return EFI_INVALID_PARAMETER;
  const Bytes wanted = PathBytes(*path);
  // A failed search counts as no candidates and ends in EFI_NOT_FOUND. A candidate must carry the
  // wanted protocol and a device path of its own.
  const auto candidates = Search(LocateSearchType::ByProtocol, guid, nullptr, false);
  Handle best = nullptr;
  size_t bestSize = 0;
  for (Handle handle : candidates ? *candidates : std::vector<Handle>{}) {
    const auto* own = static_cast<const DevicePath*>(Find(handle, DevicePath::kGuid));
    if (!own) continue;
    const Bytes prefix = PathBytes(own);
    // The longest prefix wins, and on a tie the earlier installation. Testing best as well lets a
    // path without nodes, of size 0, be chosen when nothing longer fits. With prefixes of 12 and
    // 18 bytes, the caller's path moves on by 18 bytes.
    if (PathStartsWith(wanted, prefix) && (!best || prefix.size() > bestSize)) {
      best = handle;
      bestSize = prefix.size();
    }
  }
  if (!best) return EFI_NOT_FOUND;
  *device = best;
  *path = reinterpret_cast<const DevicePath*>(wanted.data() + bestSize);
  return EFI_SUCCESS;
}

Status HostProtocols::Open(Handle handle, const Guid* guid, void** interface, Handle agent, Handle controller,
                           uint32_t attributes) {
  // Only a pure existence test may leave out the interface pointer, because it returns before that
  // pointer is written.
  if (!guid || (attributes != kOpenTestProtocol && !interface)) return EFI_INVALID_PARAMETER;
  OpaqueHandle* record = HandleRecord(handle);
  if (!record) return EFI_INVALID_PARAMETER;
  // The whole value is matched, not single bits, so a combination other than driver with exclusive
  // is refused. The kinds that track a user need live handles for it; the first three record agent
  // and controller unchecked.
  switch (attributes) {
    case kOpenByHandleProtocol:
    case kOpenGetProtocol:
    case kOpenTestProtocol: break;
    case kOpenByChildController:
      if (!IsHandle(agent) || !IsHandle(controller) || controller == handle) return EFI_INVALID_PARAMETER;
      break;
    case kOpenByDriver:
    case kOpenByDriver | kOpenExclusive:
      if (!IsHandle(agent) || !IsHandle(controller)) return EFI_INVALID_PARAMETER;
      break;
    case kOpenExclusive:
      if (!IsHandle(agent)) return EFI_INVALID_PARAMETER;
      break;
    default: return EFI_INVALID_PARAMETER;
  }
  InterfaceEntry* entry = record->Find(*guid);
  if (!entry) {
    if (interface) *interface = nullptr;
    return EFI_UNSUPPORTED;
  }
  if (attributes == kOpenTestProtocol) return EFI_SUCCESS;
  *interface = entry->interface;

  // Driver and exclusive opens are weighed only against each other; plain opens neither block nor
  // are blocked. An agent that holds the interface by driver may add an exclusive open, but a
  // repeat of either kind gives EFI_ALREADY_STARTED.
  if (attributes & kDriverOpen) {
    for (const OpenEntry& open : entry->opens) {
      if (!(open.attributes & kDriverOpen)) continue;
      // Another agent's hold would have to be broken, which only a connected driver could allow.
      const bool collides = (open.attributes & kOpenExclusive) || (attributes & kOpenByDriver);
      if (open.agent != agent) return EFI_ACCESS_DENIED;
      if (collides) return EFI_ALREADY_STARTED;
    }
  }
  const auto same = std::find_if(entry->opens.begin(), entry->opens.end(), [&](auto& open) {
    return open.agent == agent && open.controller == controller && open.attributes == attributes;
  });
  // Repeats raise the count instead of adding an entry. Only the kinds without a driver or
  // exclusive bit get this far twice, since the loop above turns a repeated driver or exclusive
  // open away.
  if (same != entry->opens.end()) {
    ++same->count;
  } else {
    entry->opens.push_back({agent, controller, attributes, 1});
  }
  return EFI_SUCCESS;
}

Status HostProtocols::Close(Handle handle, const Guid* guid, Handle agent, Handle controller) {
  OpaqueHandle* record = HandleRecord(handle);
  if (!guid || !record || !IsHandle(agent) || (controller && !IsHandle(controller))) return EFI_INVALID_PARAMETER;
  InterfaceEntry* entry = record->Find(*guid);
  if (!entry) return EFI_NOT_FOUND;
  // One close drops all opens of this agent and controller, whatever their attributes and however
  // high their count. A null controller matches only opens that were made with null.
  const size_t removed =
      std::erase_if(entry->opens, [&](auto& open) { return open.agent == agent && open.controller == controller; });
  return removed ? EFI_SUCCESS : EFI_NOT_FOUND;
}

Status HostProtocols::OpenInformation(Handle handle, const Guid* guid, OpenProtocolInformationEntry** entries,
                                      size_t* count) {
  OpaqueHandle* record = HandleRecord(handle);
  if (!guid || !entries || !count || !record) return EFI_INVALID_PARAMETER;
  InterfaceEntry* entry = record->Find(*guid);
  if (!entry) return EFI_NOT_FOUND;
  void* memory = nullptr;
  // With no opens this asks for 0 bytes, which the pool answers with a real block, so the caller
  // has something to free in that case too.
  TRY(HostFirmware::Current().pool().Allocate(MemoryType::BootServicesData,
                                              entry->opens.size() * sizeof(OpenProtocolInformationEntry), &memory));
  *entries = static_cast<OpenProtocolInformationEntry*>(memory);
  for (size_t i = 0; i < entry->opens.size(); ++i) {
    const OpenEntry& open = entry->opens[i];
    (*entries)[i] = {open.agent, open.controller, open.attributes, open.count};
  }
  *count = entry->opens.size();
  return EFI_SUCCESS;
}

Status HostProtocols::ProtocolsPerHandle(Handle handle, Guid*** guids, size_t* count) {
  OpaqueHandle* record = HandleRecord(handle);
  if (!guids || !count || !record) return EFI_INVALID_PARAMETER;
  void* memory = nullptr;
  TRY(HostFirmware::Current().pool().Allocate(MemoryType::BootServicesData, record->interfaces.size() * sizeof(Guid*),
                                              &memory));
  *guids = static_cast<Guid**>(memory);
  // Only the array belongs to the caller. The GUIDs it points at are the interned copies, shared
  // with the database, and must be neither freed nor changed.
  for (size_t i = 0; i < record->interfaces.size(); ++i) (*guids)[i] = const_cast<Guid*>(record->interfaces[i].guid);
  *count = record->interfaces.size();
  return EFI_SUCCESS;
}
