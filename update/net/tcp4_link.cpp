#include "update/net/tcp4_link.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr uint8_t kTimeToLive = 128;
constexpr uint64_t kConnectMargin = 5;  // seconds

// The connection's settings; the connect waits at most `connectionTimeout` seconds.
constexpr Tcp4Option kOptions = {
    .receiveBufferSize = 0xFFFF,
    .sendBufferSize = 0xFFFF,
    .maxSynBackLog = 5,
    .connectionTimeout = 15,
    .dataRetries = 12,
    .finTimeout = 2,
    .timeWaitTimeout = 1,
    .keepAliveProbes = 6,
    .keepAliveTime = 7200,
    .keepAliveInterval = 30,
    .enableNagle = true,
};

}  // namespace

Result<std::unique_ptr<Tcp4Link>> Tcp4Link::Open(Handle nic, Handle agent, const LinkEndpoints& endpoints) {
  static constexpr NetworkChild::Kind kKind = {
      Tcp4Protocol::kServiceBindingGuid, Tcp4Protocol::kGuid, "Tcp4", "Tcp", "TCP4", true};
  auto link = std::make_unique<Tcp4Link>(Key{});
  DebugWrite("Open Protocol\n");
  DebugPrint("DeviceHandle=%x", reinterpret_cast<uintptr_t>(nic));
  link->child_ = TRY(NetworkChild::Create(nic, agent, kKind));
  link->tcp_ = static_cast<Tcp4Protocol*>(link->child_.interface());
  DebugWrite("Initialize Instance Data\n");
  Tcp4Link* self = link.get();
  link->connectEvent_ = TRY(Event::Notify(Tpl::Callback, [self] { self->connected_ = true; }));
  link->transmitEvent_ = TRY(Event::Notify(Tpl::Callback, [self] { self->transmitted_ = true; }));
  link->receiveEvent_ = TRY(Event::Notify(Tpl::Callback, [self] { self->received_ = true; }));
  link->closeEvent_ = TRY(Event::Notify(Tpl::Callback, [self] { self->closed_ = true; }));
  link->waitTimer_ = TRY(Event::Timer());
  DebugWrite("Configure Instance\n");
  if (const Status status = link->Configure(endpoints); Failed(status)) {
    DebugWrite("Configure Instance Fail\n");
    return status;
  }
  if (const Status status = link->AddRoutes(endpoints.routes); Failed(status)) {
    DebugWrite("HTTP add route table fail\n");
    return status;
  }
  TRY(link->Connect());
  return link;
}

Status Tcp4Link::Configure(const LinkEndpoints& endpoints) {
  Tcp4Option options = kOptions;
  Tcp4ConfigData config{.timeToLive = kTimeToLive, .controlOption = &options};
  BytesCopy(config.accessPoint.stationAddress, endpoints.station);
  BytesCopy(config.accessPoint.subnetMask, endpoints.subnetMask);
  BytesCopy(config.accessPoint.remoteAddress, endpoints.server);
  config.accessPoint.remotePort = endpoints.serverPort;
  config.accessPoint.activeFlag = true;
  DebugPrint("RemoteAddr = %d.%d.%d.%d ", endpoints.server[0], endpoints.server[1], endpoints.server[2],
             endpoints.server[3]);
  DebugPrint("RemotePort = %d", endpoints.serverPort);
  if (const Status status = tcp_->Configure(tcp_, &config); Failed(status)) {
    DebugWrite("TCP Configure Fail\n");
    return status;
  }
  return EFI_SUCCESS;
}

Status Tcp4Link::AddRoutes(const std::vector<Ipv4Route>& routes) {
  if (routes.empty()) return EFI_SUCCESS;
  return ::AddRoutes("HTTP Route", routes, [this](const Ipv4Route& route) {
    const Status status = tcp_->Routes(tcp_, false, route.subnet.data(), route.mask.data(), route.gateway.data());
    if (Failed(status)) DebugPrint("TCP Add Route Fail, Status = %r", status);
    return status;
  });
}

Status Tcp4Link::Connect() {
  DebugWrite("TCP Connect\n");
  Tcp4CompletionToken token{.event = connectEvent_.get(), .status = EFI_NOT_READY};
  if (const Status status = tcp_->Connect(tcp_, &token); Failed(status)) {
    DebugWrite("Connect to Server Fail\n");
    return status;
  }
  DebugWrite("Tcp4->Connect success\n");
  // The stack ends the connect after its connection timeout; our bound is there only for a stack that does not.
  TRY(WaitFor(connected_, &token, Seconds(kOptions.connectionTimeout + kConnectMargin)));
  if (Failed(token.status)) {
    DebugPrint("Connect to Flag Fail=%r", token.status);
    return token.status;
  }
  open_ = true;
  DebugWrite("HTTP Start\n");
  return EFI_SUCCESS;
}

Status Tcp4Link::WaitFor(const volatile bool& done, Tcp4CompletionToken* token, Duration limit) {
  TRY(waitTimer_.StartOnce(limit));
  while (!done) {
    if (waitTimer_.Signalled()) {
      if (token != nullptr) (void)tcp_->Cancel(tcp_, token);
      return EFI_TIMEOUT;
    }
    (void)tcp_->Poll(tcp_);
  }
  (void)waitTimer_.Cancel();
  return EFI_SUCCESS;
}

Status Tcp4Link::Send(Bytes data) {
  Tcp4TransmitData transmit{.push = true, .dataLength = static_cast<uint32_t>(data.size()), .fragmentCount = 1};
  transmit.fragmentTable[0] = {static_cast<uint32_t>(data.size()), const_cast<uint8_t*>(data.data())};
  Tcp4IoToken token{.completionToken = {.event = transmitEvent_.get(), .status = EFI_NOT_READY},
                    .packet = {.txData = &transmit}};
  DebugPrint("Tcp4pack->TxData.DataLength = %d", transmit.dataLength);
  transmitted_ = false;
  TRY(tcp_->Transmit(tcp_, &token));
  TRY(WaitFor(transmitted_, &token.completionToken));
  DebugWrite("Tcp4pack->TxFlag set\n");
  transmitted_ = false;
  DebugPrint("Tcp4pack->TransmitToken.CompletionToken.Status = %X", Raw(token.completionToken.status));
  return token.completionToken.status;
}

Result<Bytes> Tcp4Link::Receive() {
  Tcp4ReceiveData receive{.dataLength = kReceiveBufferSize, .fragmentCount = 1};
  receive.fragmentTable[0] = {kReceiveBufferSize, buffer_.data()};
  Tcp4IoToken token{.completionToken = {.event = receiveEvent_.get(), .status = EFI_NOT_READY},
                    .packet = {.rxData = &receive}};
  received_ = false;
  TRY(tcp_->Receive(tcp_, &token));
  TRY(WaitFor(received_, &token.completionToken));
  TRY(token.completionToken.status);
  return Bytes(buffer_).first(std::min<size_t>(receive.fragmentTable[0].fragmentLength, buffer_.size()));
}

Status Tcp4Link::Close() {
  const Status closed = CloseConnection();
  if (tcp_ == nullptr) return closed;
  (void)tcp_->Configure(tcp_, nullptr);
  tcp_ = nullptr;
  const Status destroyed = child_.Destroy();
  return Failed(closed) ? closed : destroyed;
}

Status Tcp4Link::CloseConnection() {
  if (!open_) return EFI_SUCCESS;
  open_ = false;
  DebugWrite("Net: HTTP Disconnect\n");
  Tcp4CloseToken token{.completionToken = {.event = closeEvent_.get(), .status = EFI_NOT_READY}, .abortOnClose = false};
  if (const Status status = tcp_->Close(tcp_, &token); Failed(status)) {
    DebugWrite("Net: close Cmd Tcp4 fail1\n");
    return status;
  }
  TRY(WaitFor(closed_, nullptr));
  if (Failed(token.completionToken.status)) {
    DebugWrite("Net: close Cmd Tcp4 fail2\n");
    return token.completionToken.status;
  }
  return EFI_SUCCESS;
}

Tcp4Link::~Tcp4Link() { (void)Close(); }
