// The PPPoE client over a scripted Managed Network child: the frames it transmits reach a concentrator of the test's
// own, whose answers come back through the receive tokens that the client posted.
#include "update/net/pppoe_client.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "protocols/orba_pppoe_data.h"
#include "tests/host/update/net/fake_network_service.h"
#include "tests/host/update/net/ppp_peer.h"
#include "tests/support/host_firmware.h"
#include "update/net/pppoe_protocol.h"

namespace {

using namespace ppp_peer;
using Data = std::vector<uint8_t>;

constexpr uint32_t kEthernetHeaderSize = 14;
constexpr Guid kIp4Guid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
constexpr Guid kIp4ServiceBindingGuid = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;
constexpr Ipv4Address kAssigned = {100, 64, 9, 2};
constexpr Ipv4Address kDns = {100, 64, 9, 53};
constexpr Ipv4Address kPeerEnd = {100, 64, 9, 1};
constexpr std::string_view kPassword = "right-password";

Data Address(uint8_t type, const Ipv4Address& address) {
  Data option = {type, 6};
  option.insert(option.end(), address.begin(), address.end());
  return option;
}

// One MNP instance for every child: the client tells its frames apart by their ethertype, not by the child.
class FakeMnp {
 public:
  using Answer = std::function<void(const PppoeFrame&, Bytes frame)>;

  FakeMnp() {
    table_.protocol.GetModeData = [](MnpProtocol*, MnpConfigData*, SimpleNetworkMode* mode) EFIAPI -> Status {
      std::copy(kClient.begin(), kClient.end(), mode->currentAddress.bytes);
      mode->mediaHeaderSize = kEthernetHeaderSize;
      return EFI_SUCCESS;
    };
    table_.protocol.Configure = [](MnpProtocol*, const MnpConfigData*) EFIAPI -> Status { return EFI_SUCCESS; };
    table_.protocol.Transmit = [](MnpProtocol* self, MnpCompletionToken* token)
                                   EFIAPI -> Status { return Of(self).Transmit(*token); };
    table_.protocol.Receive = [](MnpProtocol* self, MnpCompletionToken* token) EFIAPI -> Status {
      Of(self).posted_.push_back(token);
      return EFI_SUCCESS;
    };
    table_.protocol.Cancel = [](MnpProtocol* self, MnpCompletionToken* token) EFIAPI -> Status {
      auto& posted = Of(self).posted_;
      std::erase(posted, token);
      token->status = EFI_ABORTED;
      return gBoot->SignalEvent(token->event);
    };
    table_.protocol.Poll = [](MnpProtocol* self) EFIAPI -> Status { return Of(self).Deliver(); };
    table_.owner = this;
  }

  MnpProtocol* protocol() { return &table_.protocol; }
  void OnFrame(Answer answer) { answer_ = std::move(answer); }
  void Inject(Data frame) { inbound_.push_back(std::move(frame)); }
  std::vector<Data>& sent() { return sent_; }

 private:
  struct Table {
    MnpProtocol protocol;
    FakeMnp* owner;
  };
  static FakeMnp& Of(MnpProtocol* self) { return *reinterpret_cast<Table*>(self)->owner; }

  Status Transmit(MnpCompletionToken& token) {
    const MnpTransmitData& data = *token.packet.txData;
    EXPECT_EQ(data.destinationAddress, nullptr);
    EXPECT_EQ(data.headerLength, kEthernetHeaderSize);
    EXPECT_EQ(data.fragmentCount, 1);
    const auto* bytes = static_cast<const uint8_t*>(data.fragmentTable[0].fragmentBuffer);
    Data frame(bytes, bytes + data.fragmentTable[0].fragmentLength);
    EXPECT_EQ(data.dataLength + data.headerLength, frame.size());
    sent_.push_back(frame);
    token.status = EFI_SUCCESS;
    (void)gBoot->SignalEvent(token.event);
    if (const auto parsed = PppoeParseFrame(frame); parsed && answer_) answer_(*parsed, frame);
    return EFI_SUCCESS;
  }

  Status Deliver() {
    while (!inbound_.empty() && !posted_.empty()) {
      MnpCompletionToken* token = posted_.front();
      posted_.pop_front();
      delivered_.push_back(std::move(inbound_.front()));
      inbound_.pop_front();
      Data& frame = delivered_.back();
      MnpReceiveData& data = receiveData_.emplace_back();
      data.headerLength = kEthernetHeaderSize;
      data.dataLength = static_cast<uint32_t>(frame.size() - kEthernetHeaderSize);
      data.packetLength = static_cast<uint32_t>(frame.size());
      data.mediaHeader = frame.data();
      data.packetData = frame.data() + kEthernetHeaderSize;
      (void)gBoot->CreateEvent(0, Tpl::Application, nullptr, nullptr, &data.recycleEvent);
      token->packet.rxData = &data;
      token->status = EFI_SUCCESS;
      (void)gBoot->SignalEvent(token->event);
    }
    return EFI_SUCCESS;
  }

  Table table_{};
  Answer answer_;
  std::deque<MnpCompletionToken*> posted_;
  std::deque<Data> inbound_;
  std::deque<Data> delivered_;
  std::deque<MnpReceiveData> receiveData_;
  std::vector<Data> sent_;
};

// A concentrator that grants the session, asks for PAP, checks the password and assigns an address.
class Concentrator {
 public:
  explicit Concentrator(FakeMnp& mnp) : mnp_(mnp) {
    mnp.OnFrame([this](const PppoeFrame& frame, Bytes) { Answer(frame); });
  }

  bool silent = false;
  std::string_view password = kPassword;

 private:
  void Answer(const PppoeFrame& frame) {
    if (silent) return;
    if (frame.code == PppoeCode::Padi) return mnp_.Inject(DiscoveryAnswer(frame, PppoeCode::Pado, 0));
    if (frame.code == PppoeCode::Padr) return mnp_.Inject(DiscoveryAnswer(frame, PppoeCode::Pads, kSessionId));
    if (frame.code != PppoeCode::SessionData) return;
    const auto packet = PppParsePacket(frame.payload);
    ASSERT_TRUE(packet);
    const Data options(packet->data.begin(), packet->data.end());
    if (packet->protocol == kPppLcp && packet->code == PppCode::EchoRequest) {
      mnp_.Inject(Packet(kPppLcp, 10, packet->identifier, Data{0x5E, 0xED, 0x00, 0x01}));
    } else if (packet->protocol == kPppLcp && packet->code == PppCode::ConfigureRequest) {
      mnp_.Inject(Packet(kPppLcp, 2, packet->identifier, options));
      mnp_.Inject(Packet(kPppLcp, 1, 0x90, Data{3, 4, 0xC0, 0x23}));
    } else if (packet->protocol == kPppPap && packet->code == PppCode{1}) {
      const bool right = options.size() > 1 && Bytes(options).subspan(2 + options[0]).size() > 0 &&
                         std::string_view(reinterpret_cast<const char*>(&options[2 + options[0]]),
                                          options[1 + options[0]]) == password;
      mnp_.Inject(Packet(kPppPap, right ? 2 : 3, packet->identifier, Data{0}));
    } else if (packet->protocol == kPppIpcp && packet->code == PppCode::ConfigureRequest) {
      Data assigned = Address(3, kAssigned);
      const Data dns = Address(129, kDns);
      assigned.insert(assigned.end(), dns.begin(), dns.end());
      const Data secondary = Address(131, kDns);
      Data full = assigned;
      full.insert(full.end(), secondary.begin(), secondary.end());
      mnp_.Inject(Packet(kPppIpcp, options == full ? 2 : 3, packet->identifier, full));
      if (options != full) mnp_.Inject(Packet(kPppIpcp, 1, 0x91, Address(3, kPeerEnd)));
    }
  }

  FakeMnp& mnp_;
};

class PppoeClientTest : public testing::Test {
 protected:
  PppoeClientTest() {
    EXPECT_EQ(gBoot->InstallProtocolInterface(&nic_, &kIp4ServiceBindingGuid, InterfaceType::Native, &ip4Binding_),
              EFI_SUCCESS);
    ip4Binding_.CreateChild = [](ServiceBindingProtocol*, Handle* child) EFIAPI -> Status {
      static int ip4;
      return gBoot->InstallProtocolInterface(child, &kIp4Guid, InterfaceType::Native, &ip4);
    };
    ip4Binding_.DestroyChild = [](ServiceBindingProtocol*, Handle) EFIAPI -> Status { return EFI_SUCCESS; };
  }

  Result<std::unique_ptr<PppoeClient>> Init(std::string_view password = kPassword) {
    return PppoeClient::Init(nic_, service_.agent(), "kestrel-user", password);
  }

  HostFirmware firmware_;
  FakeMnp mnp_;
  FakeNetworkService service_{MnpProtocol::kServiceBindingGuid, MnpProtocol::kGuid, mnp_.protocol()};
  Handle nic_ = service_.nic();
  ServiceBindingProtocol ip4Binding_{};
  Concentrator concentrator_{mnp_};
};

TEST_F(PppoeClientTest, DialsAndPublishesTheSession) {
  auto client = Init();
  ASSERT_EQ(client.status(), EFI_SUCCESS);
  EXPECT_EQ((*client)->Session().status(), EFI_NOT_READY);
  ASSERT_EQ((*client)->Discovery(), EFI_SUCCESS);
  const auto addresses = (*client)->Session();
  ASSERT_EQ(addresses.status(), EFI_SUCCESS);
  EXPECT_EQ(addresses->local, kAssigned);
  EXPECT_EQ(addresses->dnsServer, kDns);
  OrbaPppoeData* record = nullptr;
  ASSERT_EQ(gBoot->LocateProtocol(&OrbaPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&record)), EFI_SUCCESS);
  EXPECT_EQ(record->valid, 1);
  EXPECT_EQ(record->serverAddress[5], kConcentrator[5]);
  EXPECT_EQ((*client)->Stop(), EFI_SUCCESS);
  EXPECT_EQ(record->valid, 0);
  const PppoeFrame padt = *PppoeParseFrame(mnp_.sent().back());
  EXPECT_EQ(padt.code, PppoeCode::Padt);
  EXPECT_EQ(padt.sessionId, kSessionId);
}

TEST_F(PppoeClientTest, EachFailureEndsWithItsStatus) {
  EXPECT_EQ(PppoeClient::Init(nullptr, service_.agent(), "user", "pw").status(), EFI_ABORTED);
  EXPECT_EQ(Init(std::string(kPppCredentialLimit + 1, 'p')).status(), EFI_INVALID_PARAMETER);

  auto wrong = Init("wrong-password");
  ASSERT_TRUE(wrong);
  ASSERT_EQ((*wrong)->Discovery(), EFI_SUCCESS);
  EXPECT_EQ((*wrong)->Session().status(), EFI_INVALID_PARAMETER);
  (*wrong)->Stop();

  concentrator_.silent = true;
  auto alone = Init();
  ASSERT_TRUE(alone);
  const Duration start = firmware_.events().now();
  EXPECT_EQ((*alone)->Discovery(), EFI_UNSUPPORTED);
  EXPECT_LE(firmware_.events().now().hundredsOfNanoseconds - start.hundredsOfNanoseconds,
            Seconds(4).hundredsOfNanoseconds);
}

// The update flow's view: the record's members over the account record that it filled.
TEST_F(PppoeClientTest, TheRecordsMembersDialTheAccount) {
  NetPppoeProtocol& record = NetPppoeRecord();
  record.imageHandle = service_.agent();
  NetPppoeConfigData config{};
  std::copy(kPassword.begin(), kPassword.end(), config.loginPassword);
  std::string_view("kestrel-user").copy(config.loginName, kPppoeLoginFieldSize - 1);
  NetPppoeService* service = nullptr;
  EXPECT_EQ(record.PPPOEInit(&record, nullptr, &service, &config), EFI_ABORTED);
  ASSERT_EQ(record.PPPOEInit(&record, nic_, &service, &config), EFI_SUCCESS);
  NetIpv4 local{}, dns{};
  EXPECT_EQ(record.Session(&record, service, &local, &dns), EFI_NOT_READY);
  ASSERT_EQ(record.Discovery(&record, service), EFI_SUCCESS);
  ASSERT_EQ(record.Session(&record, service, &local, &dns), EFI_SUCCESS);
  EXPECT_TRUE(std::equal(kAssigned.begin(), kAssigned.end(), local));
  EXPECT_TRUE(std::equal(kDns.begin(), kDns.end(), dns));
  // The account record hears what IPCP settled, the concentrator's own end included.
  EXPECT_TRUE(std::equal(kPeerEnd.begin(), kPeerEnd.end(), config.peerAddress));
  EXPECT_TRUE(std::equal(kDns.begin(), kDns.end(), config.primaryDns));
  EXPECT_TRUE(std::equal(kDns.begin(), kDns.end(), config.secondaryDns));
  EXPECT_EQ(record.PPPOE_Stop(&record, service), EFI_SUCCESS);
  NetPppoeServiceEnd(service);  // the flow's reset would end it
}

}  // namespace
