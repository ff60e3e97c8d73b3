// Finding and installing protocols. A protocol is a struct with a `static constexpr Guid kGuid`.
#pragma once

#include <vector>

#include "uefi/system_table.h"

// The first instance in the system, or null.
template <typename Protocol>
Protocol* LocateProtocol(const Guid& guid = Protocol::kGuid) {
  void* interface = nullptr;
  return Failed(gBoot->LocateProtocol(&guid, nullptr, &interface)) ? nullptr : static_cast<Protocol*>(interface);
}

// The instance on a handle, or null.
template <typename Protocol>
Protocol* ProtocolOn(Handle handle, const Guid& guid = Protocol::kGuid) {
  void* interface = nullptr;
  return Failed(gBoot->HandleProtocol(handle, &guid, &interface)) ? nullptr : static_cast<Protocol*>(interface);
}

// Also true for a protocol that is only a marker and has a null interface.
bool ProtocolExists(const Guid& guid);
bool HandleHas(Handle handle, const Guid& guid);

std::vector<Handle> HandlesWith(const Guid& guid);
std::vector<Handle> AllHandles();

// Tells other drivers that something has happened: installs the GUID without an interface and removes it at once,
// which runs every notification registered for it.
void ProtocolSignal(const Guid& guid);

// Keeps a protocol installed for as long as it lives.
class InstalledProtocol {
 public:
  InstalledProtocol() = default;
  InstalledProtocol(InstalledProtocol&& other) { *this = std::move(other); }
  InstalledProtocol& operator=(InstalledProtocol&& other);
  ~InstalledProtocol() { Uninstall(); }

  // A null handle makes a new one.
  static Result<InstalledProtocol> Install(const Guid& guid, void* interface, Handle handle = nullptr);

  template <typename Protocol>
  static Result<InstalledProtocol> Install(Protocol& interface, Handle handle = nullptr) {
    return Install(Protocol::kGuid, &interface, handle);
  }

  void Uninstall();

  Handle handle() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  Handle handle_ = nullptr;
  Guid guid_{};
  void* interface_ = nullptr;
};
