#include "update/net/pppoe_protocol.h"

#include <algorithm>
#include <string_view>

#include "uefi/debug.h"
#include "uefi/system_table.h"
#include "update/net/pppoe_client.h"

namespace {

PppoeClient* ClientOf(NetPppoeService* service) { return reinterpret_cast<PppoeClient*>(service); }

// A field's text up to its terminator, or the whole field when it has none.
std::string_view FieldText(const char (&field)[kPppoeLoginFieldSize]) {
  return {field, static_cast<size_t>(std::find(std::begin(field), std::end(field), '\0') - std::begin(field))};
}

Status EFIAPI PppoeDeviceHandle(NetPppoeProtocol*, size_t* handleCount, Handle** handles) {
  const Status status = gBoot->LocateHandleBuffer(LocateSearchType::ByProtocol, &MnpProtocol::kServiceBindingGuid,
                                                  nullptr, handleCount, handles);
  if (Failed(status)) DebugPrint("Error: Locate Handle Buffer = %r", status);
  return status;
}

Status EFIAPI PppoeInitMember(NetPppoeProtocol* self, Handle nic, NetPppoeService** service, void* configData) {
  if (self == nullptr || service == nullptr || configData == nullptr) return EFI_INVALID_PARAMETER;
  const auto& config = *static_cast<const NetPppoeConfigData*>(configData);
  auto client = PppoeClient::Init(nic, self->imageHandle, FieldText(config.loginName), FieldText(config.loginPassword));
  if (!client) {
    DebugPrint("PPPOE Environment Init Fail = %r", client.status());
    return client.status();
  }
  // The update flow ends with a reset; until then the client lives, as the flow may stop it after any step.
  *service = reinterpret_cast<NetPppoeService*>(client->release());
  return EFI_SUCCESS;
}

Status EFIAPI PppoeDiscoveryMember(NetPppoeProtocol*, NetPppoeService* service) {
  if (service == nullptr) return EFI_INVALID_PARAMETER;
  return ClientOf(service)->Discovery();
}

Status EFIAPI PppoeSessionMember(NetPppoeProtocol*, NetPppoeService* service, NetIpv4* localAddress,
                                 NetIpv4* dnsServer) {
  if (service == nullptr || localAddress == nullptr || dnsServer == nullptr) return EFI_INVALID_PARAMETER;
  const PppoeLinkAddresses addresses = TRY(ClientOf(service)->Session());
  std::copy(addresses.local.begin(), addresses.local.end(), *localAddress);
  std::copy(addresses.dnsServer.begin(), addresses.dnsServer.end(), *dnsServer);
  return EFI_SUCCESS;
}

Status EFIAPI PppoeStopMember(NetPppoeProtocol*, NetPppoeService* service) {
  if (service == nullptr) return EFI_INVALID_PARAMETER;
  return ClientOf(service)->Stop();
}

}  // namespace

NetPppoeProtocol& NetPppoeRecord() {
  static NetPppoeProtocol record = {.imageHandle = nullptr,
                                    .handle = nullptr,
                                    .DeviceHandle = PppoeDeviceHandle,
                                    .PPPOEInit = PppoeInitMember,
                                    .Discovery = PppoeDiscoveryMember,
                                    .Session = PppoeSessionMember,
                                    .PPPOE_Stop = PppoeStopMember};
  return record;
}
