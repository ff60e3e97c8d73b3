// The handle and protocol database of a host firmware life: installing and finding interfaces, opening them for an
// agent, notifications of new installations, and device path lookups.
//
// Orders follow real firmware: all handles in creation order, the handles of one protocol in installation order.
// Every change of the database runs at TPL_NOTIFY, so the notifications that it causes run once it is complete.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "uefi/boot_services.h"

class HostProtocols {
 public:
  HostProtocols();
  HostProtocols(const HostProtocols&) = delete;
  ~HostProtocols();

  void Fill(BootServices& table);

  bool IsHandle(Handle handle) const;
  size_t liveHandles() const { return handles_.size(); }
  void* Find(Handle handle, const Guid& guid) const;
  // Drops the notifications that the event was registered for.
  void ForgetEvent(EventHandle event);

  Status Install(Handle* handle, const Guid* guid, InterfaceType type, void* interface);
  Status Uninstall(Handle handle, const Guid* guid, void* interface);
  Status Reinstall(Handle handle, const Guid* guid, void* previous, void* interface);
  Status InstallMultiple(Handle* handle, std::span<const std::pair<const Guid*, void*>> interfaces);
  Status UninstallMultiple(Handle handle, std::span<const std::pair<const Guid*, void*>> interfaces);
  Status HandleProtocol(Handle handle, const Guid* guid, void** interface);
  Status RegisterNotify(const Guid* guid, EventHandle event, void** registration);
  Status LocateHandle(LocateSearchType type, const Guid* guid, void* key, size_t* size, Handle* buffer);
  Status LocateHandleBuffer(LocateSearchType type, const Guid* guid, void* key, size_t* count, Handle** buffer);
  Status LocateProtocol(const Guid* guid, void* registration, void** interface);
  Status LocateDevicePath(const Guid* guid, const DevicePath** path, Handle* device);
  Status Open(Handle handle, const Guid* guid, void** interface, Handle agent, Handle controller, uint32_t attributes);
  Status Close(Handle handle, const Guid* guid, Handle agent, Handle controller);
  Status OpenInformation(Handle handle, const Guid* guid, OpenProtocolInformationEntry** entries, size_t* count);
  Status ProtocolsPerHandle(Handle handle, Guid*** guids, size_t* count);

 private:
  struct Registration;

  const Guid* Intern(const Guid& guid);
  OpaqueHandle* HandleRecord(Handle handle) const;
  // The handles for a search; a notification search takes its next new handle only when `take` is set.
  Result<std::vector<Handle>> Search(LocateSearchType type, const Guid* guid, void* key, bool take);
  Handle NextNew(Registration& registration, bool take);
  Status InstallOne(Handle* handle, const Guid& guid, void* interface);
  Status UninstallOne(Handle handle, const Guid& guid, void* interface);
  void Notify(Handle handle, const Guid& guid);
  void PruneIfEmpty(Handle handle);

  std::vector<std::unique_ptr<OpaqueHandle>> handles_;
  std::vector<std::unique_ptr<Registration>> registrations_;
  // The GUIDs that ProtocolsPerHandle points at, which live as long as the firmware.
  std::deque<Guid> guids_;
  uint64_t installations_ = 0;
  uint64_t handlesMade_ = 0;
};
