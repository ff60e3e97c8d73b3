#include "uefi/handles.h"

#include "uefi/pool.h"

namespace {

std::vector<Handle> LocateHandles(LocateSearchType type, const Guid* guid) {
  size_t count = 0;
  PoolPtr<Handle> handles;
  if (Failed(gBoot->LocateHandleBuffer(type, guid, nullptr, &count, Out(handles)))) return {};
  return {handles.get(), handles.get() + count};
}

}  // namespace

bool ProtocolExists(const Guid& guid) {
  void* interface = nullptr;
  return Succeeded(gBoot->LocateProtocol(&guid, nullptr, &interface));
}

bool HandleHas(Handle handle, const Guid& guid) {
  void* interface = nullptr;
  return Succeeded(gBoot->HandleProtocol(handle, &guid, &interface));
}

std::vector<Handle> HandlesWith(const Guid& guid) { return LocateHandles(LocateSearchType::ByProtocol, &guid); }

std::vector<Handle> AllHandles() { return LocateHandles(LocateSearchType::AllHandles, nullptr); }

void ProtocolSignal(const Guid& guid) {
  Handle handle = nullptr;
  if (Failed(gBoot->InstallMultipleProtocolInterfaces(&handle, &guid, nullptr, nullptr))) return;
  gBoot->UninstallProtocolInterface(handle, &guid, nullptr);
}

InstalledProtocol& InstalledProtocol::operator=(InstalledProtocol&& other) {
  if (this == &other) return *this;
  Uninstall();
  handle_ = std::exchange(other.handle_, nullptr);
  guid_ = other.guid_;
  interface_ = other.interface_;
  return *this;
}

Result<InstalledProtocol> InstalledProtocol::Install(const Guid& guid, void* interface, Handle handle) {
  TRY(gBoot->InstallProtocolInterface(&handle, &guid, InterfaceType::Native, interface));
  InstalledProtocol installed;
  installed.handle_ = handle;
  installed.guid_ = guid;
  installed.interface_ = interface;
  return installed;
}

void InstalledProtocol::Uninstall() {
  if (handle_) gBoot->UninstallProtocolInterface(std::exchange(handle_, nullptr), &guid_, interface_);
}
