/*
 * Keeps a list of injected failures and matches each service call against it, by service name and,
 * where the fault names one, by subject.
 */
#include "tests/support/host_faults.h"

#include <algorithm>

#include "tests/support/host_firmware.h"

void HostFaults::FailAll(std::string_view service, Status status, StringView subject) {
  faults_.push_back({std::string(service), String(subject), 0, status});
}

void HostFaults::FailNth(std::string_view service, size_t n, Status status, StringView subject) {
  // 0 is refused because Hit reads a count of 0 as failing every call.
  if (n == 0) Panic("a fault counts calls from 1");
  faults_.push_back({std::string(service), String(subject), n, status});
}

std::optional<Status> HostFaults::Hit(std::string_view service, StringView subject) {
  std::optional<Status> hit;
  // Faults that match all count the call; the first in the list to hit gives the status. With n =
  // 2, the first call leaves 1 and the second hits.
  for (Fault& fault : faults_) {
    if (fault.service != service || (!fault.subject.empty() && fault.subject != subject)) continue;
    if (fault.remaining == 0) {
      hit = hit.value_or(fault.status);
    } else if (--fault.remaining == 0) {
      hit = hit.value_or(fault.status);
      fault.service.clear();  // Spent.
    }
  }
  std::erase_if(faults_, [](const Fault& fault) { return fault.service.empty(); });
  return hit;
}

std::optional<Status> InjectedFault(std::string_view service, StringView subject) {
  if (!HostFirmware::Alive()) return std::nullopt;
  return HostFirmware::Current().faults().Hit(service, subject);
}
