#include "tests/support/hii/host_hii.h"

namespace {

constexpr std::string_view kServiceName = "hii";

const HostServiceRegistration kRegistration{kServiceName, [](HostFirmware&) { return std::make_unique<HostHii>(); }};

}  // namespace

HostHii::HostHii() {
  const auto install = [&]<typename Protocol>(Protocol& protocol) {
    auto installed = InstalledProtocol::Install(protocol, handle_);
    if (!installed) Panic("could not install the HII services");
    handle_ = installed->handle();
    services_.emplace_back(Protocol::kGuid, *std::move(installed));
  };
  install(*database_.protocol());
  install(*strings_.protocol());
  install(*font_.protocol());
  install(*routing_.protocol());
}

void HostHii::Withdraw(const Guid& protocol) {
  std::erase_if(services_, [&](const auto& service) { return service.first == protocol; });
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
