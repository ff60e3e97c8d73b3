#include "update/net/ppp_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "tests/host/update/net/ppp_peer.h"
#include "update/net/md5.h"

namespace {

using namespace ppp_peer;
using Data = std::vector<uint8_t>;

constexpr uint32_t kMagic = 0x0BADF00D;
constexpr std::string_view kAccount = "kestrel-user";
constexpr std::string_view kPassword = "Tr0ub4dor&3";
constexpr uint8_t kLcpAuthPap[] = {3, 4, 0xC0, 0x23};
constexpr uint8_t kLcpAuthChapMd5[] = {3, 5, 0xC2, 0x23, 5};
constexpr Ipv4Address kAssigned = {10, 64, 0, 7};
constexpr Ipv4Address kPeer = {10, 64, 0, 1};
constexpr Ipv4Address kDns1 = {10, 64, 0, 53};
constexpr Ipv4Address kDns2 = {10, 64, 1, 53};
constexpr uint8_t kPeerId = 0x70;  // the peer's own identifiers
constexpr uint8_t kPeerMagic[] = {0x5E, 0xED, 0x00, 0x01};

Data Join(std::initializer_list<Bytes> parts) {
  Data joined;
  for (const Bytes part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Data Address(uint8_t type, const Ipv4Address& address) { return Join({Data{type, 6}, address}); }

class PppSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GrantSession(discovery_, wire_));
    session_.emplace(discovery_, wire_, kClient, credentials_, kMagic, identifiers_);
  }

  void Receive(uint16_t protocol, uint8_t code, uint8_t identifier, Bytes data) {
    session_->OnSessionFrame(Packet(protocol, code, identifier, data));
  }
  void Tick(unsigned count = 1) {
    for (unsigned i = 0; i < count; ++i) session_->OnTick();
  }
  // The one packet sent since the last look, of the given protocol and code.
  SentPacket Sent(uint16_t protocol, PppCode code) {
    for (auto& packet : wire_.Take()) {
      if (packet.protocol == protocol && packet.code == code) return packet;
    }
    ADD_FAILURE() << "nothing sent of protocol " << protocol << " code " << int(Raw(code));
    return {};
  }

  // LCP up with the peer asking for `authentication` (no option: none).
  void OpenLcp(Bytes authentication) {
    session_->Start();
    const SentPacket request = Sent(kPppLcp, PppCode::ConfigureRequest);
    EXPECT_EQ(request.data, (Data{1, 4, 0x05, 0xD4, 5, 6, 0x0B, 0xAD, 0xF0, 0x0D}));
    Receive(kPppLcp, 1, kPeerId, Join({Data{1, 4, 0x05, 0xD4}, authentication}));
    EXPECT_EQ(Sent(kPppLcp, PppCode::ConfigureAck).identifier, kPeerId);
    Receive(kPppLcp, 2, request.identifier, request.data);
    ASSERT_TRUE(session_->lcp().automaton().Opened());
  }

  // The usual IPCP exchange: 0.0.0.0 asked for, the peer's suggestions taken, its own request acked.
  void OpenIpcp() {
    const SentPacket first = Sent(kPppIpcp, PppCode::ConfigureRequest);
    EXPECT_EQ(first.data, Join({Address(3, {}), Address(129, {}), Address(131, {})}));
    Receive(kPppIpcp, 3, first.identifier, Join({Address(3, kAssigned), Address(129, kDns1), Address(131, kDns2)}));
    const SentPacket second = Sent(kPppIpcp, PppCode::ConfigureRequest);
    EXPECT_EQ(second.data, Join({Address(3, kAssigned), Address(129, kDns1), Address(131, kDns2)}));
    // The peer's own address, named after ours was assigned, stays the peer's.
    Receive(kPppIpcp, 1, kPeerId, Address(3, kPeer));
    EXPECT_EQ(Sent(kPppIpcp, PppCode::ConfigureAck).data, Address(3, kPeer));
    Receive(kPppIpcp, 2, second.identifier, second.data);
    AnswerLinkCheck();
  }

  // IPCP is open: the session asks the peer for an echo, and is up once the peer has answered it.
  void AnswerLinkCheck() {
    const SentPacket echo = Sent(kPppLcp, PppCode::EchoRequest);
    EXPECT_EQ(echo.data, (Data{0x0B, 0xAD, 0xF0, 0x0D}));
    EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Running);
    Receive(kPppLcp, 10, echo.identifier, kPeerMagic);
  }

  void ExpectUp() {
    EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Up);
    EXPECT_EQ(session_->ipcp().Address(), kAssigned);
    EXPECT_EQ(session_->ipcp().PrimaryDns(), kDns1);
    EXPECT_EQ(session_->ipcp().PeerAddress(), kPeer);
  }

  // Ticks until the session has an outcome, at most `limit` times; the number of ticks it took.
  unsigned TicksToOutcome(unsigned limit) {
    for (unsigned ticks = 1; ticks <= limit; ++ticks) {
      Tick();
      if (session_->Outcome() != PppSessionOutcome::Running) return ticks;
    }
    return limit + 1;
  }

  Wire wire_;
  PppoeDiscovery discovery_{wire_, kClient};
  PppCredentials credentials_{kAccount, kPassword};
  uint8_t identifiers_ = 0;
  std::optional<PppSession> session_;
};

// The whole exchange with PAP, and the password in no log line, neither as text nor as hexadecimal bytes.
TEST_F(PppSessionTest, PapThenIpcpAndThePasswordIsNotLogged) {
  testing::internal::CaptureStderr();
  OpenLcp(kLcpAuthPap);
  const SentPacket pap = Sent(kPppPap, PppCode{1});
  EXPECT_EQ(pap.data, Join({Data{uint8_t(kAccount.size())}, BytesOfElements(kAccount), Data{uint8_t(kPassword.size())},
                            BytesOfElements(kPassword)}));
  Receive(kPppPap, 2, pap.identifier, {});
  OpenIpcp();
  const std::string log = testing::internal::GetCapturedStderr();
  ExpectUp();
  EXPECT_EQ(PppSessionStatus(session_->Outcome()), EFI_SUCCESS);
  EXPECT_NE(log.find("!!PPP Connect IpConfig!!"), std::string::npos);
  // Every frame sent is logged, its header and, unless it authenticates, its first bytes.
  EXPECT_NE(log.find("PPPOE_Send_Frame: Protocol Type=8864, VersionType=11, code=00, Session ID="), std::string::npos);
  EXPECT_NE(log.find("c0 21 01 "), std::string::npos);
  for (const char* line : {"PPP_LCP_Interpret\n", "LCP Req Sent State\n", "PPP NCP IP Interpret\n",
                           "NCP_IP_Send_Config_Req\n", "IPCP Current State = OPENED\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(log.find(kPassword), std::string::npos);
  for (const char* format : {"%02x", "%02X", "%02x ", "%02X "}) {
    std::string hex;
    for (const char c : kPassword.substr(0, 4)) {
      char byte[4];
      std::snprintf(byte, sizeof(byte), format, static_cast<unsigned>(static_cast<uint8_t>(c)));
      hex += byte;
    }
    EXPECT_EQ(log.find(hex), std::string::npos) << format;
  }
}

TEST_F(PppSessionTest, ChapAnswersEachChallengeWithTheDigest) {
  testing::internal::CaptureStderr();
  OpenLcp(kLcpAuthChapMd5);
  for (const size_t size : {16u, 24u}) {
    const Data value(size, uint8_t(size));
    const uint8_t challengeId = uint8_t(0x40 + size);
    Receive(kPppChap, 1, challengeId, Join({Data{uint8_t(size)}, value, BytesOfElements(std::string_view("ac"))}));
    const SentPacket response = Sent(kPppChap, PppCode{2});
    Md5 md5;
    md5.Update({&challengeId, 1});
    md5.Update(BytesOfElements(kPassword));
    md5.Update(value);
    EXPECT_EQ(response.identifier, challengeId);
    EXPECT_EQ(response.data, Join({Data{16}, md5.Finish(), BytesOfElements(kAccount)}));
    EXPECT_EQ(response.data.size() + kPppHeaderSize, kAccount.size() + 21);
  }
  Receive(kPppChap, 3, 0x40 + 24, {});
  OpenIpcp();
  ExpectUp();
  // The hashed length counts the identifier, the password and the value; the password itself is not logged.
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Net CHAPService->PasswordLength = 11\nNet NamePacket->ValueLength = 16, Index = 28\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Net NamePacket->ValueLength = 24, Index = 36\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos);
}

TEST_F(PppSessionTest, APeerThatAsksForNoAuthenticationGoesOnToIpcp) {
  OpenLcp({});
  OpenIpcp();
  ExpectUp();
}

// In IPCP's Ack-Sent state each step is logged with the check's status: a Nak, then the Ack that opens the link.
TEST_F(PppSessionTest, IpcpLogsItsAckSentSteps) {
  OpenLcp({});
  SentPacket request = Sent(kPppIpcp, PppCode::ConfigureRequest);
  Receive(kPppIpcp, 1, kPeerId, Address(3, kPeer));
  testing::internal::CaptureStderr();
  Receive(kPppIpcp, 3, request.identifier, Join({Address(3, kAssigned), Address(129, kDns1), Address(131, kDns2)}));
  request = Sent(kPppIpcp, PppCode::ConfigureRequest);
  Receive(kPppIpcp, 2, request.identifier, request.data);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(session_->ipcp().automaton().Opened());
  EXPECT_NE(log.find("NCP_IP_Ack_Sent_State\nNCP_IP_Ack_Sent_State before switch\n"
                     "PPP_LCP_Configure_Request before NCP_Configure_Nak_Check\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("NCP_Configure_Nak_Check Status = 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("NCP_IP_Ack_Sent_State before switch\nIPCP state 8 -> 9\nIPCP Current State = OPENED\n"),
            std::string::npos)
      << log;
}

// The link counts as up only once the peer has answered an echo sent after the packet that opened IPCP: only then has
// it raised its own end. A reply to another request, or our own request come back, does not count; a peer that never
// answers still gets an open link, after a bounded wait.
TEST_F(PppSessionTest, TheLinkIsUpOnceThePeerAnswersAnEcho) {
  OpenLcp({});
  const SentPacket request = Sent(kPppIpcp, PppCode::ConfigureRequest);
  Receive(kPppIpcp, 1, kPeerId, Address(3, kPeer));
  Receive(kPppIpcp, 2, request.identifier, request.data);
  ASSERT_TRUE(session_->ipcp().automaton().Opened());
  const SentPacket echo = Sent(kPppLcp, PppCode::EchoRequest);
  Receive(kPppLcp, 10, uint8_t(echo.identifier + 1), kPeerMagic);
  Receive(kPppLcp, 10, echo.identifier, echo.data);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Running);
  Receive(kPppLcp, 10, echo.identifier, kPeerMagic);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Up);

  SetUp();
  OpenLcp({});
  const SentPacket again = Sent(kPppIpcp, PppCode::ConfigureRequest);
  Receive(kPppIpcp, 1, kPeerId, Address(3, kPeer));
  Receive(kPppIpcp, 2, again.identifier, again.data);
  (void)Sent(kPppLcp, PppCode::EchoRequest);
  const unsigned ticks = TicksToOutcome(20);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Up);
  EXPECT_GE(ticks, 2u);
  EXPECT_LE(ticks, 5u);
}

TEST_F(PppSessionTest, ARefusedAccountFailsWithInvalidParameter) {
  struct Case {
    Bytes authentication;
    uint16_t protocol;
    uint8_t refusal;
    PppSessionOutcome outcome;
  };
  for (const Case& c : {Case{kLcpAuthPap, kPppPap, 3, PppSessionOutcome::PapFailed},
                        Case{kLcpAuthChapMd5, kPppChap, 4, PppSessionOutcome::ChapFailed}}) {
    TearDown();
    SetUp();
    OpenLcp(c.authentication);
    uint8_t identifier = 9;
    if (c.protocol == kPppChap) {
      Receive(kPppChap, 1, identifier, Data{1, 0xEE});
    }
    const SentPacket attempt = Sent(c.protocol, PppCode{uint8_t(c.protocol == kPppPap ? 1 : 2)});
    identifier = attempt.identifier;
    Receive(c.protocol, c.refusal, uint8_t(identifier + 1), {});  // not an answer to ours
    EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Running);
    Receive(c.protocol, c.refusal, identifier, {});
    EXPECT_EQ(session_->Outcome(), c.outcome);
    EXPECT_EQ(PppSessionStatus(session_->Outcome()), EFI_INVALID_PARAMETER);
  }
}

TEST_F(PppSessionTest, ChapWithAnotherAlgorithmIsOfferedPapInstead) {
  session_->Start();
  wire_.Take();
  Receive(kPppLcp, 1, kPeerId, Data{3, 5, 0xC2, 0x23, 0x81});
  const SentPacket nak = Sent(kPppLcp, PppCode::ConfigureNak);
  EXPECT_EQ(nak.data, (Data{3, 4, 0xC0, 0x23}));
  EXPECT_EQ(session_->lcp().automaton().State(), PppState::ReqSent);
}

// Every step ends when the peer falls silent, with the status of the step that it was in.
TEST_F(PppSessionTest, EveryWaitEnds) {
  constexpr unsigned kLimit = kPppRestartTicks * (kPppMaxConfigure + 1);
  session_->Start();
  EXPECT_LE(TicksToOutcome(kLimit), kLimit);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::LcpFailed);
  EXPECT_EQ(wire_.Take().size(), kPppMaxConfigure);  // each restart sent the request again

  TearDown();
  SetUp();
  OpenLcp(kLcpAuthPap);
  EXPECT_LE(TicksToOutcome(kLimit), kLimit);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::AuthenticationTimedOut);
  EXPECT_EQ(PppSessionStatus(session_->Outcome()), EFI_TIMEOUT);

  TearDown();
  SetUp();
  OpenLcp({});
  EXPECT_LE(TicksToOutcome(kLimit), kLimit);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::IpcpFailed);
  EXPECT_EQ(PppSessionStatus(session_->Outcome()), EFI_UNSUPPORTED);
}

TEST_F(PppSessionTest, APadtEndsTheSessionAtOnce) {
  OpenLcp(kLcpAuthPap);
  discovery_.OnDiscoveryFrame(
      *PppoeBuildFrame(kClient, kConcentrator, kPppoeDiscoveryEthertype, PppoeCode::Padt, kSessionId, {}));
  Tick();
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Ended);
  EXPECT_EQ(PppSessionStatus(session_->Outcome()), EFI_UNSUPPORTED);
}

// After a Nak or a Reject a new request follows, changed as the peer asked.
TEST_F(PppSessionTest, NaksAndRejectsAreFollowedByANewRequest) {
  session_->Start();
  SentPacket request = Sent(kPppLcp, PppCode::ConfigureRequest);
  Receive(kPppLcp, 4, request.identifier, Data{1, 4, 0x05, 0xD4});
  request = Sent(kPppLcp, PppCode::ConfigureRequest);
  EXPECT_EQ(request.data, (Data{5, 6, 0x0B, 0xAD, 0xF0, 0x0D}));
  Receive(kPppLcp, 3, request.identifier, Data{5, 6, 0x0B, 0xAD, 0xF0, 0x0D});
  request = Sent(kPppLcp, PppCode::ConfigureRequest);
  ASSERT_EQ(request.data.size(), 6u);
  EXPECT_NE(request.data, (Data{5, 6, 0x0B, 0xAD, 0xF0, 0x0D}));  // a magic number of its own again
  Receive(kPppLcp, 1, kPeerId, {});
  Receive(kPppLcp, 2, request.identifier, request.data);
  ASSERT_TRUE(session_->lcp().automaton().Opened());

  SentPacket ipcp = Sent(kPppIpcp, PppCode::ConfigureRequest);

  // Echoes carry the magic number that the peer agreed to.
  Receive(kPppLcp, 9, 0x33, Data{0, 0, 0, 0, 'h', 'i'});
  EXPECT_EQ(Sent(kPppLcp, PppCode::EchoReply).data,
            Join({Data(request.data.begin() + 2, request.data.end()), Data{'h', 'i'}}));

  testing::internal::CaptureStderr();
  Receive(kPppIpcp, 4, ipcp.identifier, Address(131, {}));
  ipcp = Sent(kPppIpcp, PppCode::ConfigureRequest);
  EXPECT_EQ(ipcp.data, Join({Address(3, {}), Address(129, {})}));
  EXPECT_EQ(ipcp.data.size() + kPppHeaderSize, 16u);
  Receive(kPppIpcp, 4, ipcp.identifier, Address(3, {}));
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::IpcpFailed);
  const std::string log = testing::internal::GetCapturedStderr();
  for (const char* lines : {"[NCP_IP_Configure_Reject_Check] ALLTypeLength = 6\n"
                            "[NCP_IP_Configure_Reject_Check] NCP_SECONDARY_DNS_ADDRESS, Index = 4, ALLTypeLength = 6\n"
                            "[NCP_IP_Configure_Reject_Check] Status = 0\n",
                            "[NCP_IP_Configure_Reject_Check] NCP_IP_ADDRESS, Index = 4, ALLTypeLength = 6\n"
                            "[NCP_IP_Configure_Reject_Check] Status = 8000000000000003\n"}) {
    EXPECT_NE(log.find(lines), std::string::npos) << lines << log;
  }
}

// Malformed and misdirected packets are dropped without an answer; the link goes on.
TEST_F(PppSessionTest, DropsWhatDoesNotFit) {
  session_->Start();
  const SentPacket request = Sent(kPppLcp, PppCode::ConfigureRequest);
  const Data hostile[] = {
      Data{0xC0, 0x21, 1, kPeerId, 0, 6, 1, 0},               // option of length 0
      Data{0xC0, 0x21, 1, kPeerId, 0, 7, 1, 1, 2},            // option of length 1
      Data{0xC0, 0x21, 1, kPeerId, 0, 40, 1, 4, 5, 0xD4},     // length past the frame
      Data{0xC0, 0x21, 1, kPeerId, 0, 2},                     // length below the header
      Data{0xC0},                                             // no whole protocol field
      Data{0x00, 0x21, 0x45, 0, 0, 20},                       // IP before IPCP is up
      Data{0x80, 0x21, 1, kPeerId, 0, 10, 3, 6, 1, 2, 3, 4},  // IPCP before LCP is up
  };
  for (const Data& payload : hostile) session_->OnSessionFrame(SessionFrame(payload));
  // Answers to a request that we did not send, or with options that we did not ask for.
  Receive(kPppLcp, 2, uint8_t(request.identifier + 1), request.data);
  Receive(kPppLcp, 2, request.identifier, Data{1, 4, 0x05, 0xD4});
  EXPECT_TRUE(wire_.Take().empty());
  EXPECT_EQ(session_->lcp().automaton().State(), PppState::ReqSent);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::Running);
}

// A peer that ends the link while it is open, or that refuses our codes, fails the session in bounded time.
TEST_F(PppSessionTest, APeerThatLeavesEndsTheSession) {
  OpenLcp({});
  Receive(kPppLcp, 5, 0x21, {});
  EXPECT_EQ(Sent(kPppLcp, PppCode::TerminateAck).identifier, 0x21);
  EXPECT_LE(TicksToOutcome(kPppRestartTicks), kPppRestartTicks);
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::LcpFailed);

  TearDown();
  SetUp();
  session_->Start();
  Receive(kPppLcp, 7, 1, Data{1, 1, 0, 4});
  EXPECT_EQ(session_->Outcome(), PppSessionOutcome::LcpFailed);
}

TEST_F(PppSessionTest, UnknownCodesAndProtocolsAreRefused) {
  OpenLcp({});
  wire_.Take();
  Receive(kPppLcp, 42, 0x51, Data{1, 2, 3});
  const SentPacket codeReject = Sent(kPppLcp, PppCode::CodeReject);
  EXPECT_EQ(codeReject.data, (Data{42, 0x51, 0, 7, 1, 2, 3}));
  Receive(0x8057, 1, 0x52, {});  // IPv6CP, which we do not speak
  const SentPacket protocolReject = Sent(kPppLcp, PppCode::ProtocolReject);
  EXPECT_EQ(protocolReject.data, (Data{0x80, 0x57, 1, 0x52, 0, 4}));
}

TEST(Md5, MatchesTheReferenceDigests) {
  struct Case {
    std::string_view input;
    Md5Digest digest;
  };
  const Case cases[] = {
      {"", {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04, 0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e}},
      {"abc", {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72}},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       {0x57, 0xed, 0xf4, 0xa2, 0x2b, 0xe3, 0xc9, 0x55, 0xac, 0x49, 0xda, 0x2e, 0x21, 0x07, 0xb6, 0x7a}},
  };
  for (const Case& c : cases) {
    Md5 whole;
    whole.Update(BytesOfElements(c.input));
    EXPECT_EQ(whole.Finish(), c.digest) << c.input;
    Md5 pieces;  // fed across the block boundary
    for (const char ch : c.input) pieces.Update({reinterpret_cast<const uint8_t*>(&ch), 1});
    EXPECT_EQ(pieces.Finish(), c.digest) << c.input;
  }
}

TEST(PppCredentials, RefusesWhatTheFieldsCannotHold) {
  EXPECT_TRUE(PppCredentials(std::string(kPppCredentialLimit, 'a'), "pw").Fit());
  EXPECT_FALSE(PppCredentials("user", std::string(kPppCredentialLimit + 1, 'p')).Fit());
}

}  // namespace
