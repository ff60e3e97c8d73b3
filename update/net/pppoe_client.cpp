#include "update/net/pppoe_client.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "update/net/pppoe_session_data.h"
#include "update/net/random_from_time.h"

namespace {

constexpr Duration kTickPeriod = Milliseconds(500);
// Between two looks at the state while waiting: short beside the peer's answers, long beside a poll.
constexpr Duration kSpinPause = Milliseconds(1);
// Discovery is bounded by its repeats, the session by its steps' restarts; these only catch a peer or a stack that
// stops delivering ticks or frames altogether.
constexpr Duration kDiscoveryLimit = Seconds(10);
constexpr Duration kSessionLimit = Seconds(3 * kPppMaxConfigure * 3 + 10);
constexpr size_t kEthertypeOffset = 12;
constexpr uint32_t kEthernetHeaderSize = 14;

// The IP4 protocol, whose child keeps the NIC's IP stack bound while the session runs.
constexpr Guid kIp4Guid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
constexpr Guid kIp4ServiceBindingGuid = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;

// Every request of every PPP link in this boot takes its identifier from here.
uint8_t gPppIdentifiers = 0;

uint32_t MagicFromClock() {
  Time now{};
  (void)gRuntime->GetTime(&now, nullptr);
  return PPPOE_RandomFromTime(now);
}

}  // namespace

PppoeClient::PppoeClient(Key, Handle agent, std::string_view account, std::string_view password)
    : agent_(agent), credentials_(account, password) {}

Result<std::unique_ptr<PppoeClient>> PppoeClient::Init(Handle nic, Handle agent, std::string_view account,
                                                       std::string_view password) {
  DebugWrite("PPPOE Start\n");
  if (nic == nullptr) return EFI_ABORTED;
  DebugWrite("PPPOE Environment Init\n");
  auto client = std::make_unique<PppoeClient>(Key{}, agent, account, password);
  if (!client->credentials_.Fit()) {
    DebugWrite("PPPoE account or password too long\n");
    return EFI_INVALID_PARAMETER;
  }
  TRY(client->OpenPort(client->discoveryPort_, nic, kPppoeDiscoveryEthertype));
  SimpleNetworkMode mode{};
  if (const Status status = client->discoveryPort_.mnp->GetModeData(client->discoveryPort_.mnp, nullptr, &mode);
      Failed(status)) {
    DebugPrint("Get Underlayer Mode(SnpMode) Fail = %r", status);
    return status;
  }
  BytesCopy(client->own_, Bytes(mode.currentAddress.bytes));
  client->mediaHeaderSize_ = mode.mediaHeaderSize;
  if (client->mediaHeaderSize_ != kEthernetHeaderSize) {
    DebugPrint("PPPoE needs Ethernet; the media header has %d bytes", client->mediaHeaderSize_);
    return EFI_UNSUPPORTED;
  }
  TRY(client->OpenPort(client->sessionPort_, nic, kPppoeSessionEthertype));
  static constexpr NetworkChild::Kind kIp4 = {kIp4ServiceBindingGuid, kIp4Guid, "Ip", "Ip"};
  client->ip4Child_ = TRY(NetworkChild::Create(nic, agent, kIp4));
  DebugWrite("Init PPPOE Configuratrion Table\n");
  // The account's name is no secret; its password never reaches the log.
  DebugPrint("ConfigPtr->Login_Name = %a", client->credentials_.name);
  DebugWrite("Init PPPOE Address\n");
  client->discovery_.emplace(*client, client->own_);
  DebugWrite("End init environment\n");
  DebugWrite("PPP Environment Init\n");
  DebugWrite("Init Event Start\n");
  PppoeClient* self = client.get();
  client->timer_ = TRY(Event::Timer(Tpl::Callback, [self] { self->OnTick(); }));
  if (const Status status = client->timer_.StartPeriodic(kTickPeriod); Failed(status)) {
    DebugPrint("Set Timer Error, %r", status);
    return status;
  }
  DebugWrite("PPPOE Environment Success\n");
  return client;
}

PppoeClient::~PppoeClient() { (void)Stop(); }

Status PppoeClient::OpenPort(Port& port, Handle nic, uint16_t ethertype) {
  static constexpr NetworkChild::Kind kMnp = {MnpProtocol::kServiceBindingGuid, MnpProtocol::kGuid, "Mnp", "Mnp"};
  DebugWrite("Create Mnp Child Handle\n");
  port.child = TRY(NetworkChild::Create(nic, agent_, kMnp));
  port.mnp = static_cast<MnpProtocol*>(port.child.interface());
  DebugWrite("Include Mnp Configuration Table\n");
  const MnpConfigData config{.protocolTypeFilter = ethertype,
                             .enableUnicastReceive = true,
                             .enableBroadcastReceive = true,
                             .flushQueuesOnReset = true};
  if (const Status status = port.mnp->Configure(port.mnp, &config); Failed(status)) {
    DebugPrint("Include Mnp Configuration Table Fail = %r", status);
    return status;
  }
  port.receiveEvent = TRY(Event::Notify(Tpl::Callback, [this, &port] { OnReceived(port); }));
  return EFI_SUCCESS;
}

Status PppoeClient::PostReceive(Port& port) {
  port.token = {.event = port.receiveEvent.get(), .status = EFI_NOT_READY, .packet = {.rxData = nullptr}};
  const Status status = port.mnp->Receive(port.mnp, &port.token);
  port.posted = !Failed(status);
  return status;
}

void PppoeClient::OnReceived(Port& port) {
  port.posted = false;
  MnpReceiveData* data = port.token.packet.rxData;
  if (Failed(port.token.status) || data == nullptr) {
    DebugPrint("Mnp error, Status=%r.", port.token.status);
    if (port.token.status == EFI_ABORTED) return;  // cancelled: the client is stopping
    (void)PostReceive(port);
    return;
  }
  std::vector<uint8_t> frame(static_cast<const uint8_t*>(data->mediaHeader),
                             static_cast<const uint8_t*>(data->mediaHeader) + data->headerLength);
  frame.insert(frame.end(), static_cast<const uint8_t*>(data->packetData),
               static_cast<const uint8_t*>(data->packetData) + data->dataLength);
  (void)gBoot->SignalEvent(data->recycleEvent);
  DebugWrite("PPPOE Input Frame\n");
  PppoeLogFrame("Receive_PPPOE_Frame", frame);
  const uint16_t type = frame.size() > kEthertypeOffset + 1
                            ? static_cast<uint16_t>(frame[kEthertypeOffset] << 8 | frame[kEthertypeOffset + 1])
                            : 0;
  if (!discovery_) {
    // Nothing to hand it to before the client knows its address.
  } else if (type == kPppoeDiscoveryEthertype) {
    discovery_->OnDiscoveryFrame(frame);
  } else if (type == kPppoeSessionEthertype && session_) {
    session_->OnSessionFrame(frame);
  }
  (void)PostReceive(port);
}

void PppoeClient::OnTick() {
  if (!discovery_) return;
  discovery_->OnTimer();
  if (session_) session_->OnTick();
}

void PppoeClient::SendFrame(Bytes frame) {
  // Sends come from the waits and from the notifications; the list is touched at one level only.
  const TplGuard guard(Tpl::Callback);
  std::erase_if(transmissions_, [](const auto& sent) { return sent->done; });
  Port& port = discoveryPort_;  // any child of the NIC sends any ethertype: the frame carries its own header
  Transmission& sent = *transmissions_.emplace_back(std::make_unique<Transmission>());
  sent.frame.assign(frame.begin(), frame.end());
  auto event = Event::Notify(Tpl::Callback, [&sent] { sent.done = true; });
  if (!event) {
    DebugWrite("Create Event Fail\n");
    transmissions_.pop_back();
    return;
  }
  sent.event = std::move(*event);
  // No addresses: MNP takes the frame as it stands, media header included.
  sent.data.dataLength = static_cast<uint32_t>(sent.frame.size() - mediaHeaderSize_);
  sent.data.headerLength = static_cast<uint16_t>(mediaHeaderSize_);
  sent.data.fragmentCount = 1;
  sent.data.fragmentTable[0] = {static_cast<uint32_t>(sent.frame.size()), sent.frame.data()};
  sent.token = {.event = sent.event.get(), .status = EFI_NOT_READY, .packet = {.txData = &sent.data}};
  if (const Status status = port.mnp->Transmit(port.mnp, &sent.token); Failed(status)) {
    DebugPrint("Mnp Transmit Fail: %r", status);
    transmissions_.pop_back();
  }
}

template <typename Condition>
bool PppoeClient::WaitUntil(Condition done, Duration limit) {
  const auto timer = Event::Timer();
  if (!timer || Failed(timer->StartOnce(limit))) return done();
  while (!done()) {
    if (timer->Signalled()) return false;
    (void)discoveryPort_.mnp->Poll(discoveryPort_.mnp);
    Stall(kSpinPause);
  }
  return true;
}

Status PppoeClient::Discovery() {
  {
    const TplGuard guard(Tpl::Callback);
    discovery_->Start();
  }
  DebugWrite("PPPOE Pre Receive\n");
  Status posted = EFI_SUCCESS;
  if (discoveryPort_.posted) {
    DebugWrite("EFI ALREADY STARTED\n");
    posted = EFI_ALREADY_STARTED;
  } else if (posted = PostReceive(discoveryPort_); Failed(posted)) {
    return posted;
  }
  if (!sessionPort_.posted) TRY(PostReceive(sessionPort_));
  const bool granted =
      WaitUntil([this] { return discovery_->State() == PppoeState::Session || discovery_->Failed(); }, kDiscoveryLimit);
  if (!granted || discovery_->State() != PppoeState::Session) {
    DebugWrite("Discovery fail\n");
    return EFI_UNSUPPORTED;
  }
  return posted;
}

Result<PppoeLinkAddresses> PppoeClient::Session() {
  DebugWrite("PPPOE Session Phase start\n");
  if (!discovery_ || discovery_->State() != PppoeState::Session) return EFI_NOT_READY;
  {
    const TplGuard guard(Tpl::Callback);
    session_.emplace(*discovery_, *this, own_, credentials_, MagicFromClock(), gPppIdentifiers);
    session_->Start();
  }
  WaitUntil([this] { return session_->Outcome() != PppSessionOutcome::Running; }, kSessionLimit);
  const PppSessionOutcome outcome = session_->Outcome();
  if (outcome == PppSessionOutcome::Running) return EFI_TIMEOUT;
  TRY(PppSessionStatus(outcome));
  const Ipcp& ipcp = session_->ipcp();
  const PppoeLinkAddresses addresses{ipcp.Address(), ipcp.PeerAddress(), ipcp.PrimaryDns(), ipcp.SecondaryDns()};
  if (const Status status = PppoePublishSessionData(agent_, own_, discovery_->Server(), discovery_->SessionId());
      Failed(status)) {
    DebugPrint("Init_MnpConfig = %r", status);
    return status;
  }
  return addresses;
}

Status PppoeClient::Stop() {
  DebugWrite("PPPOE_Stop start\n");
  PppoeWithdrawSessionData();
  timer_.Close();
  DebugWrite("PPPOE Stop\n");
  const TplGuard guard(Tpl::Callback);
  if (discovery_) discovery_->Terminate();
  for (const auto& sent : transmissions_) {
    if (!sent->done && discoveryPort_.mnp != nullptr) {
      (void)discoveryPort_.mnp->Cancel(discoveryPort_.mnp, &sent->token);
    }
  }
  for (Port* port : {&discoveryPort_, &sessionPort_}) {
    if (port->mnp != nullptr && port->posted) (void)port->mnp->Cancel(port->mnp, &port->token);
    port->posted = false;
  }
  return EFI_SUCCESS;
}
