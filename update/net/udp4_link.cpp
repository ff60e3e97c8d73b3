#include "update/net/udp4_link.h"

#include <optional>
#include <string>

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr uint8_t kTimeToLive = 64;

}  // namespace

Result<std::unique_ptr<Udp4Link>> Udp4Link::Open(Handle nic, Handle agent, const LinkEndpoints& endpoints) {
  static constexpr NetworkChild::Kind kKind = {Udp4Protocol::kServiceBindingGuid, Udp4Protocol::kGuid, "Udp4", "Udp",
                                               "UDP4"};
  auto link = std::make_unique<Udp4Link>(Key{});
  DebugWrite("Open UDP4 Protocol\n");
  DebugPrint("DeviceHandle=%x", reinterpret_cast<uintptr_t>(nic));
  link->child_ = TRY(NetworkChild::Create(nic, agent, kKind));
  link->udp_ = static_cast<Udp4Protocol*>(link->child_.interface());
  DebugWrite("Initialize UDP4 Instance Data\n");
  Udp4Link* self = link.get();
  link->transmitEvent_ = TRY(Event::Notify(Tpl::Callback, [self] { self->transmitted_ = true; }));
  link->receiveEvent_ = TRY(Event::Notify(Tpl::Callback, [self] { self->received_ = true; }));
  DebugWrite("Configure UDP4 Instance\n");
  if (const Status status = link->Configure(endpoints); Failed(status)) {
    DebugWrite("Configure UDP4 Instance Fail\n");
    return status;
  }
  if (const Status status = link->AddRoutes(endpoints.routes); Failed(status)) {
    DebugWrite("DNS add route table fail\n");
    return status;
  }
  // The port that the stack chose for us.
  Udp4ConfigData chosen{};
  if (Failed(link->udp_->GetModeData(link->udp_, &chosen, nullptr, nullptr, nullptr))) chosen = {};
  DebugPrint("DNSptr->Udp4CfgData->StationPort=%d", chosen.stationPort);
  return link;
}

Status Udp4Link::Configure(const LinkEndpoints& endpoints) {
  Udp4ConfigData config{};
  config.acceptBroadcast = true;
  config.allowDuplicatePort = true;
  config.timeToLive = kTimeToLive;
  BytesCopy(config.stationAddress, endpoints.station);
  BytesCopy(config.subnetMask, endpoints.subnetMask);
  BytesCopy(config.remoteAddress, endpoints.server);
  config.remotePort = endpoints.serverPort;
  DebugPrint("SubnetMask = %d.%d.%d.%d ", endpoints.subnetMask[0], endpoints.subnetMask[1], endpoints.subnetMask[2],
             endpoints.subnetMask[3]);
  if (const Status status = udp_->Configure(udp_, &config); Failed(status)) {
    DebugWrite("UDP Configure Fail\n");
    return status;
  }
  return EFI_SUCCESS;
}

Status Udp4Link::AddRoutes(const std::vector<Ipv4Route>& routes) {
  if (routes.empty()) return EFI_SUCCESS;
  return ::AddRoutes("DNS Route", routes, [this](const Ipv4Route& route) {
    Ipv4Bytes subnet, mask, gateway;
    BytesCopy(subnet, route.subnet);
    BytesCopy(mask, route.mask);
    BytesCopy(gateway, route.gateway);
    const Status status = udp_->Routes(udp_, false, &subnet, &mask, &gateway);
    if (Failed(status)) DebugPrint("Udp Add Route Fail, Status = %r", status);
    return status;
  });
}

Udp4Link::~Udp4Link() {
  // The child itself is closed and destroyed after this, when `child_` goes.
  if (udp_ != nullptr) (void)udp_->Configure(udp_, nullptr);
}

Status Udp4Link::WaitFor(const volatile bool& done, Udp4CompletionToken& token, std::string_view statusLine) {
  const Event timer = TRY(Event::Timer());
  TRY(timer.StartOnce(Duration{kNetWaitTicks}));
  // The loop polls as fast as the stack lets it: the token's status is logged when it changes, not on every pass,
  // so that one wait does not flood the debug log.
  std::optional<Status> logged;
  while (!done) {
    if (logged != token.status) {
      logged = token.status;
      DebugPrint(statusLine, token.status);
    }
    if (timer.Signalled()) {
      (void)udp_->Cancel(udp_, &token);
      return EFI_TIMEOUT;
    }
    (void)udp_->Poll(udp_);
  }
  if (logged != token.status) DebugPrint(statusLine, token.status);
  return token.status;
}

Status Udp4Link::Send(Bytes datagram) {
  std::string dump = "DNS TransferData = ";
  for (const uint8_t byte : datagram) dump += StrFormat("%x ", byte);
  DebugWrite(dump);
  DebugPrint("Udp4Pack->TxData.DataLength = %d", datagram.size());
  Udp4TransmitData data{};
  data.dataLength = static_cast<uint32_t>(datagram.size());
  data.fragmentCount = 1;
  data.fragmentTable[0] = {static_cast<uint32_t>(datagram.size()), const_cast<uint8_t*>(datagram.data())};
  Udp4CompletionToken token{.event = transmitEvent_.get(), .status = EFI_NOT_READY, .packet = {.txData = &data}};
  transmitted_ = false;
  TRY(udp_->Transmit(udp_, &token));
  const Status waited = WaitFor(transmitted_, token, "Udp4Pack->TransmitToken.Status = %r");
  if (!transmitted_) return waited;
  DebugWrite("Udp4Pack->TxFlag set\n");
  transmitted_ = false;
  return token.status;
}

Result<std::vector<uint8_t>> Udp4Link::Receive() {
  DebugWrite("UDPReceive()\n");
  Udp4CompletionToken token{.event = receiveEvent_.get(), .status = EFI_NOT_READY, .packet = {.rxData = nullptr}};
  received_ = false;
  if (const Status status = udp_->Receive(udp_, &token); Failed(status)) {
    DebugPrint("DNSReceive failed: %r", status);
    return status;
  }
  TRY(WaitFor(received_, token, "Udp4pack->ReceiveToken.Status = %r"));
  Udp4ReceiveData* data = token.packet.rxData;
  // A stack that completes a receive without data has failed; it is no reply to be checked.
  if (data == nullptr) return EFI_DEVICE_ERROR;
  // The stack may split a datagram over fragments; the reply is all of them, in order.
  std::vector<uint8_t> datagram;
  const auto* fragments = data->fragmentTable;
  for (uint32_t index = 0; index < data->fragmentCount; ++index) {
    const auto* bytes = static_cast<const uint8_t*>(fragments[index].fragmentBuffer);
    datagram.insert(datagram.end(), bytes, bytes + fragments[index].fragmentLength);
  }
  (void)gBoot->SignalEvent(data->recycleSignal);
  return datagram;
}
