#include "tests/support/hii/host_hii.h"

namespace {

constexpr std::string_view kServiceName = "hii";

const HostServiceRegistration kRegistration{kServiceName, [](HostFirmware&) { return std::make_unique<HostHii>(); }};

}  // namespace

HostHii::HostHii() {
  const auto install = [&](auto& protocol, Handle handle) {
    auto installed = InstalledProtocol::Install(protocol, handle);
    if (!installed) Panic("could not install the HII services");
    installed_.push_back(*std::move(installed));
    return installed_.back().handle();
  };
  const Handle handle = install(*database_.protocol(), nullptr);
  install(*strings_.protocol(), handle);
  install(*font_.protocol(), handle);
  install(*routing_.protocol(), handle);
}

HostHii& HostHii::Of(HostFirmware& firmware) {
  HostService* service = firmware.FindService(kServiceName);
  if (!service) Panic("the HII services are not registered");
  return *static_cast<HostHii*>(service);
}

Result<Handle> HostHii::AddVolume(Bytes volume, Handle handle) {
  auto opened = TRY(HostFirmwareVolume::Open(volume));
  InstalledProtocol installed = TRY(InstalledProtocol::Install(*opened->protocol(), handle));
  volumes_.push_back(std::move(opened));
  installed_.push_back(std::move(installed));
  return installed_.back().handle();
}
