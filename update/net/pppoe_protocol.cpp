#include "update/net/pppoe_protocol.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "uefi/debug.h"
#include "uefi/system_table.h"
#include "update/net/pppoe_client.h"

namespace {

// What the update flow holds as its service: the client, and the account record that the session reports back to.
struct PppoeService {
  std::unique_ptr<PppoeClient> client;
  NetPppoeConfigData* config;
};

PppoeService& ServiceOf(NetPppoeService* service) { return *reinterpret_cast<PppoeService*>(service); }
PppoeClient* ClientOf(NetPppoeService* service) { return ServiceOf(service).client.get(); }

void CopyAddress(const Ipv4Address& from, NetIpv4& to) { std::copy(from.begin(), from.end(), to); }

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
  auto& config = *static_cast<NetPppoeConfigData*>(configData);
  auto client = PppoeClient::Init(nic, self->imageHandle, FieldText(config.loginName), FieldText(config.loginPassword));
  if (!client) {
    DebugPrint("PPPOE Environment Init Fail = %r", client.status());
    return client.status();
  }
  // The update flow ends with a reset; until then the client lives, as the flow may stop it after any step.
  auto made = std::make_unique<PppoeService>(PppoeService{.client = std::move(*client), .config = &config});
  *service = reinterpret_cast<NetPppoeService*>(made.release());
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
  CopyAddress(addresses.local, *localAddress);
  CopyAddress(addresses.dnsServer, *dnsServer);
  NetPppoeConfigData& config = *ServiceOf(service).config;
  CopyAddress(addresses.peer, config.peerAddress);
  CopyAddress(addresses.dnsServer, config.primaryDns);
  CopyAddress(addresses.secondaryDnsServer, config.secondaryDns);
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

void NetPppoeServiceEnd(NetPppoeService* service) {
  if (service != nullptr) std::unique_ptr<PppoeService>(&ServiceOf(service)).reset();
}
