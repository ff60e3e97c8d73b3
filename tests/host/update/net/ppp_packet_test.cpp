#include "update/net/ppp_packet.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kOurMagic = 0x11223344;
constexpr uint32_t kFreshMagic = 0xA1B2C3D4;

using Options = std::vector<uint8_t>;

TEST(PppPacket, ReadsThePacketByItsOwnLength) {
  const Options payload = {0xC0, 0x21, 9, 7, 0, 8, 0x11, 0x22, 0x33, 0x44, 0xEE, 0xEE};
  const auto packet = PppParsePacket(payload);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->protocol, kPppLcp);
  EXPECT_EQ(packet->code, PppCode::EchoRequest);
  EXPECT_EQ(packet->identifier, 7);
  EXPECT_EQ(packet->data.size(), 4u);
  EXPECT_EQ(PppBuildPayload(kPppLcp, PppCode::EchoRequest, 7, packet->data),
            Options(payload.begin(), payload.end() - 2));
}

TEST(PppPacket, RefusesLengthsThatDoNotFit) {
  for (const Options& payload : {Options{}, Options{0xC0, 0x21, 1, 1, 0}, Options{0xC0, 0x21, 1, 1, 0, 3},
                                 Options{0xC0, 0x21, 1, 1, 0, 9, 1, 2}}) {
    EXPECT_FALSE(PppParsePacket(payload));
  }
  // An option of length 0 or 1 would never step the walk on, and one past the end would read beyond it.
  for (const Options& options : {Options{1, 0}, Options{1, 1, 5, 6}, Options{1, 4, 5}, Options{1}}) {
    EXPECT_EQ(PppParseOptions(options).status(), EFI_PROTOCOL_ERROR);
  }
}

TEST(PppPacket, AnswersTheConfigureRequest) {
  struct Case {
    const char* what;
    Options request;
    PppCode code;
    Options options;  // empty: the request itself
    PppAuthentication authentication;
  };
  const Case cases[] = {
      {"PAP",
       {1, 4, 0x05, 0xD4, 3, 4, 0xC0, 0x23, 5, 6, 1, 2, 3, 4},
       PppCode::ConfigureAck,
       {},
       PppAuthentication::Pap},
      {"CHAP with MD5", {3, 5, 0xC2, 0x23, 5}, PppCode::ConfigureAck, {}, PppAuthentication::Chap},
      {"no authentication", {1, 4, 0x05, 0xD4}, PppCode::ConfigureAck, {}, PppAuthentication::None},
      {"CHAP with another algorithm",
       {3, 5, 0xC2, 0x23, 0x81},
       PppCode::ConfigureNak,
       {3, 4, 0xC0, 0x23},
       PppAuthentication::None},
      {"EAP", {3, 4, 0xC2, 0x27}, PppCode::ConfigureNak, {3, 4, 0xC0, 0x23}, PppAuthentication::None},
      {"our own magic",
       {5, 6, 0x11, 0x22, 0x33, 0x44},
       PppCode::ConfigureNak,
       {5, 6, 0xA1, 0xB2, 0xC3, 0xD4},
       PppAuthentication::None},
      {"callback", {1, 4, 0x05, 0xD4, 13, 3, 6}, PppCode::ConfigureReject, {13, 3, 6}, PppAuthentication::None},
      {"MRU of three bytes", {1, 5, 0, 5, 0}, PppCode::ConfigureReject, {1, 5, 0, 5, 0}, PppAuthentication::None},
  };
  for (const Case& c : cases) {
    const auto answer = LcpCheckConfigureRequest(c.request, kOurMagic, kFreshMagic);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->code, c.code) << c.what;
    EXPECT_EQ(answer->options, c.options.empty() ? c.request : c.options) << c.what;
    EXPECT_EQ(answer->authentication, c.authentication) << c.what;
  }
  EXPECT_EQ(LcpCheckConfigureRequest(Options{1, 4, 0x05, 0xD4}, kOurMagic, kFreshMagic)->peerMru, 1492);
  EXPECT_EQ(LcpCheckConfigureRequest(Options{1, 0}, kOurMagic, kFreshMagic).status(), EFI_PROTOCOL_ERROR);
}

}  // namespace
