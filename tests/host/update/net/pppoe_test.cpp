#include "update/net/pppoe.h"

#include <gtest/gtest.h>

#include "uefi/bytes.h"

namespace {

constexpr MacAddress kOwn = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr MacAddress kServer = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x01};
constexpr MacAddress kOtherServer = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x02};
constexpr uint16_t kSession = 0x1234;

struct Sent : PppoeFrameSink {
  void SendFrame(Bytes frame) override { frames.emplace_back(frame.begin(), frame.end()); }
  std::vector<std::vector<uint8_t>> frames;

  PppoeFrame Last() const { return *PppoeParseFrame(frames.back()); }
  std::vector<PppoeTag> LastTags() const { return *PppoeParseTags(Last().payload); }
};

std::vector<uint8_t> Tag(PppoeTagType type, Bytes value) {
  ByteWriter out;
  out.U16Be(Raw(type)).U16Be(static_cast<uint16_t>(value.size())).Bytes(value);
  return out.Take();
}

std::vector<uint8_t> Tag(PppoeTagType type, std::string_view value) { return Tag(type, BytesOfElements(value)); }

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

std::vector<uint8_t> Frame(PppoeCode code, std::vector<uint8_t> tags, const MacAddress& source = kServer,
                           uint16_t session = 0, const MacAddress& destination = kOwn) {
  return *PppoeBuildFrame(destination, source, kPppoeDiscoveryEthertype, code, session, tags);
}

// The tags that a well-behaved concentrator answers with, repeating the Host-Uniq of our last frame.
std::vector<uint8_t> Answer(const Sent& sent, std::vector<uint8_t> extra = {}) {
  const PppoeTag* hostUniq = nullptr;
  const auto tags = sent.LastTags();
  for (const auto& tag : tags) {
    if (tag.type == PppoeTagType::HostUniq) hostUniq = &tag;
  }
  return Join({Tag(PppoeTagType::ServiceName, "BIOS"), Tag(PppoeTagType::AcName, "kestrel-ac"),
               Tag(PppoeTagType::HostUniq, hostUniq->value), extra});
}

class Pppoe : public testing::Test {
 protected:
  void ReachPadrSent(std::vector<uint8_t> extra = {}) {
    discovery_.Start();
    discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pado, Answer(sent_, extra)));
    ASSERT_EQ(discovery_.State(), PppoeState::PadrSent);
  }
  void ReachSession() {
    ReachPadrSent();
    discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pads, Answer(sent_), kServer, kSession));
    ASSERT_EQ(discovery_.State(), PppoeState::Session);
  }

  Sent sent_;
  PppoeDiscovery discovery_{sent_, kOwn};
};

TEST_F(Pppoe, DiscoversAConcentratorAndIsGrantedASession) {
  discovery_.Start();
  ASSERT_EQ(sent_.frames.size(), 1u);
  const std::vector<uint8_t> padi = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x54, 0x00, 0x12, 0x34, 0x56,
                                     0x88, 0x63, 0x11, 0x09, 0x00, 0x00, 0x00, 0x10, 0x01, 0x01, 0x00, 0x04,
                                     'B',  'I',  'O',  'S',  0x01, 0x03, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(sent_.frames[0], padi);

  const std::vector<uint8_t> cookie(1200, 0xC5);
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pado, Answer(sent_, Tag(PppoeTagType::AcCookie, cookie))));
  ASSERT_EQ(discovery_.State(), PppoeState::PadrSent);
  const PppoeFrame padr = sent_.Last();
  EXPECT_EQ(padr.code, PppoeCode::Padr);
  EXPECT_EQ(padr.destination, kServer);
  const auto tags = sent_.LastTags();
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_TRUE(BytesEqual(tags[2].value, cookie));
  EXPECT_EQ(std::string(tags[0].value.begin(), tags[0].value.end()), "BIOS");

  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pads, Answer(sent_), kServer, kSession));
  EXPECT_EQ(discovery_.State(), PppoeState::Session);
  EXPECT_EQ(discovery_.SessionId(), kSession);
  EXPECT_FALSE(discovery_.Failed());
}

TEST_F(Pppoe, GivesUpAfterFiveRepeats) {
  discovery_.Start();
  for (unsigned tick = 0; tick < kPppoeDiscoveryRepeats; ++tick) discovery_.OnTimer();
  EXPECT_EQ(sent_.frames.size(), 1 + kPppoeDiscoveryRepeats);
  EXPECT_FALSE(discovery_.Failed());
  discovery_.OnTimer();
  EXPECT_TRUE(discovery_.Failed());
  EXPECT_EQ(discovery_.State(), PppoeState::Idle);
  EXPECT_EQ(sent_.frames.size(), 1 + kPppoeDiscoveryRepeats);

  // The same for PADR, whose Host-Uniq changes with every repeat.
  Sent sent;
  PppoeDiscovery discovery(sent, kOwn);
  discovery.Start();
  discovery.OnDiscoveryFrame(Frame(PppoeCode::Pado, Answer(sent)));
  for (unsigned tick = 0; tick <= kPppoeDiscoveryRepeats; ++tick) discovery.OnTimer();
  EXPECT_TRUE(discovery.Failed());
  EXPECT_EQ(sent.frames.size(), 2 + kPppoeDiscoveryRepeats);
}

TEST_F(Pppoe, DropsOffersThatFailACheck) {
  discovery_.Start();
  const auto good = Answer(sent_);
  auto lastByteOfHostUniq = good;
  lastByteOfHostUniq.back() ^= 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
  };
  const Case cases[] = {
      {"no AC-Name", Frame(PppoeCode::Pado, Join({Tag(PppoeTagType::ServiceName, "BIOS"),
                                                  Tag(PppoeTagType::HostUniq, sent_.LastTags()[1].value)}))},
      {"Host-Uniq of 8 bytes",
       Frame(PppoeCode::Pado, Join({Tag(PppoeTagType::HostUniq, "12345678"), Tag(PppoeTagType::AcName, "a"),
                                    Tag(PppoeTagType::ServiceName, "BIOS")}))},
      {"Host-Uniq differs in its last byte", Frame(PppoeCode::Pado, lastByteOfHostUniq)},
      {"another service",
       Frame(PppoeCode::Pado, Join({Tag(PppoeTagType::ServiceName, "OTHER"), Tag(PppoeTagType::AcName, "a"),
                                    Tag(PppoeTagType::HostUniq, sent_.LastTags()[1].value)}))},
      {"error tag", Frame(PppoeCode::Pado, Join({good, Tag(PppoeTagType::GenericError, "no")}))},
      {"nonzero session id", Frame(PppoeCode::Pado, good, kServer, 7)},
      {"to someone else", Frame(PppoeCode::Pado, good, kServer, 0, kOtherServer)},
      {"to everyone", Frame(PppoeCode::Pado, good, kServer, 0, kBroadcastMac)},
      {"tag past the end",
       [&] {
         auto frame = Frame(PppoeCode::Pado, good);
         frame[kPppoeHeaderSize + 3] = 0xFF;
         return frame;
       }()},
      {"length past the frame",
       [&] {
         auto frame = Frame(PppoeCode::Pado, good);
         frame.pop_back();
         return frame;
       }()},
  };
  for (const Case& c : cases) {
    discovery_.OnDiscoveryFrame(c.frame);
    EXPECT_EQ(discovery_.State(), PppoeState::PadiSent) << c.what;
  }
  EXPECT_EQ(sent_.frames.size(), 1u);
  // The first good offer still wins; a second concentrator's is then out of turn.
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pado, good));
  const auto padr = sent_.frames.size();
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pado, good, kOtherServer));
  EXPECT_EQ(discovery_.Server(), kServer);
  EXPECT_EQ(sent_.frames.size(), padr);
}

TEST_F(Pppoe, TakesASessionOnlyFromItsConcentrator) {
  ReachPadrSent();
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pads, Answer(sent_), kOtherServer, kSession));
  EXPECT_EQ(discovery_.State(), PppoeState::PadrSent);
  auto wrongUniq = Answer(sent_);
  wrongUniq.back() ^= 0x80;
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pads, wrongUniq, kServer, kSession));
  EXPECT_EQ(discovery_.State(), PppoeState::PadrSent);
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pads, Answer(sent_), kServer, kSession));
  EXPECT_EQ(discovery_.State(), PppoeState::Session);
}

// An empty Service-Name in an offer stands for any service.
TEST_F(Pppoe, TakesAnOfferOfAnyService) {
  discovery_.Start();
  discovery_.OnDiscoveryFrame(
      Frame(PppoeCode::Pado, Join({Tag(PppoeTagType::ServiceName, ""), Tag(PppoeTagType::AcName, "a"),
                                   Tag(PppoeTagType::HostUniq, sent_.LastTags()[1].value)})));
  EXPECT_EQ(discovery_.State(), PppoeState::PadrSent);
}

// A refused or unusable grant is dropped: the PADR goes out again, and discovery ends only when its repeats run out.
TEST_F(Pppoe, ARefusedGrantIsAskedForAgain) {
  ReachPadrSent();
  auto wrongLength = Answer(sent_);
  wrongLength.insert(wrongLength.end(), {0x01, 0x03, 0x00, 0x02, 0x00, 0x00});
  const std::vector<uint8_t> refusals[] = {
      Frame(PppoeCode::Pads, Answer(sent_, Tag(PppoeTagType::ServiceNameError, "no")), kServer, 0),
      Frame(PppoeCode::Pads, Answer(sent_, Tag(PppoeTagType::AcSystemError, "busy")), kServer, kSession),
      Frame(PppoeCode::Pads, Answer(sent_), kServer, 0),
      Frame(PppoeCode::Pads, wrongLength, kServer, kSession),
  };
  for (const auto& pads : refusals) discovery_.OnDiscoveryFrame(pads);
  EXPECT_EQ(discovery_.State(), PppoeState::PadrSent);
  EXPECT_FALSE(discovery_.Failed());
  const size_t sent = sent_.frames.size();
  discovery_.OnTimer();
  ASSERT_EQ(sent_.frames.size(), sent + 1);
  EXPECT_EQ(sent_.Last().code, PppoeCode::Padr);
  for (unsigned tick = 0; tick < kPppoeDiscoveryRepeats; ++tick) discovery_.OnTimer();
  EXPECT_TRUE(discovery_.Failed());
}

TEST_F(Pppoe, APadsForAnotherServiceEndsDiscovery) {
  ReachPadrSent();
  const auto tags = Join({Answer(sent_), Tag(PppoeTagType::ServiceName, "OTHER")});
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Pads, tags, kServer, kSession));
  EXPECT_TRUE(discovery_.Failed());
  EXPECT_EQ(sent_.Last().code, PppoeCode::Padt);
  EXPECT_EQ(sent_.Last().sessionId, kSession);
}

TEST_F(Pppoe, APadtEndsOnlyOurSession) {
  ReachSession();
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Padt, {}, kServer, kSession + 1));
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Padt, {}, kOtherServer, kSession));
  EXPECT_EQ(discovery_.State(), PppoeState::Session);
  discovery_.OnDiscoveryFrame(Frame(PppoeCode::Padt, {}, kServer, kSession));
  EXPECT_EQ(discovery_.State(), PppoeState::Terminated);
  EXPECT_TRUE(discovery_.Failed());
  // The concentrator has ended it already: no PADT of ours follows.
  const size_t sent = sent_.frames.size();
  discovery_.Terminate();
  EXPECT_EQ(sent_.frames.size(), sent);
}

TEST_F(Pppoe, KnowsItsOwnSessionFrames) {
  ReachSession();
  auto session = [](const MacAddress& source, uint16_t id, const MacAddress& destination = kOwn,
                    PppoeCode code = PppoeCode::SessionData) {
    const uint8_t ppp[] = {0xC0, 0x21, 1, 1, 0, 4};
    return *PppoeBuildFrame(destination, source, kPppoeSessionEthertype, code, id, ppp);
  };
  EXPECT_TRUE(discovery_.IsOurSessionFrame(*PppoeParseFrame(session(kServer, kSession))));
  EXPECT_FALSE(discovery_.IsOurSessionFrame(*PppoeParseFrame(session(kOtherServer, kSession))));
  EXPECT_FALSE(discovery_.IsOurSessionFrame(*PppoeParseFrame(session(kServer, kSession + 1))));
  EXPECT_FALSE(discovery_.IsOurSessionFrame(*PppoeParseFrame(session(kServer, kSession, kOtherServer))));
  EXPECT_FALSE(discovery_.IsOurSessionFrame(*PppoeParseFrame(session(kServer, kSession, kOwn, PppoeCode::Padt))));
}

}  // namespace
