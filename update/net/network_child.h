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
    // The protocol's name in the lines that close and destroy the child ("UDP4", "TCP4"); without one, neither
    // step is logged.
    std::string_view closeName = {};
    // The line of a failed open leaves the status out.
    bool openFailWithoutStatus = false;
  };

  NetworkChild() = default;
  NetworkChild(NetworkChild&& other) { *this = std::move(other); }
  NetworkChild& operator=(NetworkChild&& other);
  ~NetworkChild() { Release(); }

  // Fails with the first failing step's status, having undone the steps before it. `kind` outlives the child.
  static Result<NetworkChild> Create(Handle nic, Handle agent, const Kind& kind);

  void* interface() const { return interface_; }

  // Closes and destroys the child now: the status of destroying it.
  Status Destroy() { return Release(); }

 private:
  Status Release();

  const Kind* kind_ = nullptr;
  ServiceBindingProtocol* binding_ = nullptr;
  Handle agent_ = nullptr;
  Handle child_ = nullptr;
  void* interface_ = nullptr;
};
