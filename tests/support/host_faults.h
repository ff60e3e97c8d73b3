// Injected failures, one way for every service of the host layer. A test names the service as the UEFI interfaces
// names it ("SetVariable", "AllocatePool", "Write") and, where the service has one, the subject of the call: a
// variable's name, a file's path from the root of its volume, an allocation's size in bytes written in decimal.
//
//   firmware.faults().FailNth("SetVariable", 1, EFI_DEVICE_ERROR, u"Setup");  // the next write of Setup fails
//   firmware.faults().FailNth("AllocatePool", 3, EFI_OUT_OF_RESOURCES);      // the third allocation from now
//   firmware.faults().FailAll("GetVariable", EFI_DEVICE_ERROR);               // every read, until Clear
//
// A call that a fault hits returns the status and changes nothing. Calls refused for their parameters are not
// counted: a fault stands for the device, not for the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/status.h"

class HostFaults {
 public:
  // Every call of `service` about `subject` (about anything when it is empty) fails with `status` from now on.
  void FailAll(std::string_view service, Status status, StringView subject = {});
  // Only the `n`th such call from now fails (1 is the next one).
  void FailNth(std::string_view service, size_t n, Status status, StringView subject = {});
  void Clear() { faults_.clear(); }

  // For the services: counts the call, and gives the status that it must fail with when a fault hits it.
  std::optional<Status> Hit(std::string_view service, StringView subject = {});

 private:
  struct Fault {
    std::string service;
    String subject;
    size_t remaining;  // Matching calls until it hits; 0 for every one.
    Status status;
  };

  std::vector<Fault> faults_;
};

// The fault that hits this call in the firmware life that is running; none when no firmware is alive, so that a
// service can also be tested on its own.
std::optional<Status> InjectedFault(std::string_view service, StringView subject = {});
