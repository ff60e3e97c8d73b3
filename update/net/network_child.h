// One protocol child that a NIC's service binding makes (a UDP4 or TCP4 instance), opened by our driver; it is
// closed and destroyed when its owner goes.
#pragma once

#include <string_view>
#include <utility>

#include "uefi/guid.h"
#include "uefi/service_binding.h"

class NetworkChild {
 public:
  struct Kind {
    const Guid& bindingGuid;
    const Guid& protocolGuid;
    // As the log names it: "Udp4" and "Udp", "Tcp4" and "Tcp".
    std::string_view bindingName;
    std::string_view instanceName;
  };

  NetworkChild() = default;
  NetworkChild(NetworkChild&& other) { *this = std::move(other); }
  NetworkChild& operator=(NetworkChild&& other);
  ~NetworkChild() { Release(); }

  // Fails with the first failing step's status, having undone the steps before it.
  static Result<NetworkChild> Create(Handle nic, Handle agent, const Kind& kind);

  void* interface() const { return interface_; }

  // Closes and destroys the child now: the status of destroying it.
  Status Destroy() { return Release(); }

 private:
  Status Release();

  const Guid* protocolGuid_ = nullptr;
  ServiceBindingProtocol* binding_ = nullptr;
  Handle agent_ = nullptr;
  Handle child_ = nullptr;
  void* interface_ = nullptr;
};
