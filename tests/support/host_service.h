// The registration point for services that live outside the core of the host firmware (the HII services, firmware
// volumes): each registers once, at static initialisation, and is started in every new firmware life after the
// core services and stopped before they go.
//
//   const HostServiceRegistration kHiiServices{"hii", [](HostFirmware& firmware) {
//     return std::make_unique<HostHii>(firmware);  // installs its protocols through gBoot
//   }};
#pragma once

#include <functional>
#include <memory>
#include <string_view>

class HostFirmware;

// A started service. Its destructor runs while the boot services still work, so it may uninstall what it installed.
class HostService {
 public:
  virtual ~HostService() = default;
};

using HostServiceStart = std::function<std::unique_ptr<HostService>(HostFirmware& firmware)>;

struct HostServiceRegistration {
  // Services start in the order of their names, so that a firmware life does not depend on the link order.
  HostServiceRegistration(std::string_view name, HostServiceStart start);
};
