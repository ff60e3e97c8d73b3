#include "tests/support/hii/host_hii.h"

namespace {

constexpr std::string_view kServiceName = "hii";

const HostServiceRegistration kRegistration{kServiceName, [](HostFirmware&) { return std::make_unique<HostHii>(); }};

}  // namespace

HostHii::HostHii() {
  auto database = InstalledProtocol::Install(*database_.protocol());
  if (!database) Panic("could not install the HII Database");
  const Handle handle = database->handle();
  installed_.push_back(std::move(*database));
  auto strings = InstalledProtocol::Install(*strings_.protocol(), handle);
  auto routing = InstalledProtocol::Install(*routing_.protocol(), handle);
  if (!strings || !routing) Panic("could not install the HII services");
  installed_.push_back(std::move(*strings));
  installed_.push_back(std::move(*routing));
}

HostHii& HostHii::Of(HostFirmware& firmware) {
  HostService* service = firmware.FindService(kServiceName);
  if (!service) Panic("the HII services are not registered");
  return *static_cast<HostHii*>(service);
}

Result<Handle> HostHii::AddVolume(Bytes volume, Handle handle) {
  auto opened = TRY(HostFirmwareVolume::Open(volume));
  auto installed = TRY(InstalledProtocol::Install(*opened->protocol(), handle));
  volumes_.push_back(std::move(opened));
  installed_.push_back(std::move(installed));
  return installed_.back().handle();
}
