// The UDP4 link on a scripted UDP4 child: what it configures, sends and receives, and that every wait ends.
#include "update/net/udp4_link.h"

#include <gtest/gtest.h>

#include "tests/host/update/net/fake_network_service.h"
#include "tests/host/update/net/fake_udp4.h"
#include "tests/support/host_events.h"
#include "tests/support/host_firmware.h"

namespace {

class Udp4LinkTest : public testing::Test {
 protected:
  void SetUp() override { fake_.events = &firmware_.events(); }

  LinkEndpoints Endpoints() const {
    return {.station = {10, 0, 2, 15},
            .subnetMask = {255, 255, 255, 0},
            .server = {10, 0, 2, 3},
            .serverPort = 53,
            .routes = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {10, 0, 2, 2}}, {{10, 0, 2, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}}}};
  }

  HostFirmware firmware_;
  FakeUdp4 fake_;
  FakeNetworkService service_{Udp4Protocol::kServiceBindingGuid, Udp4Protocol::kGuid, &fake_.protocol};
};

TEST_F(Udp4LinkTest, ConfiguresSendsAndReceives) {
  auto link = Udp4Link::Open(service_.nic(), service_.agent(), Endpoints());
  ASSERT_TRUE(link);
  EXPECT_TRUE(fake_.configured);
  EXPECT_EQ(fake_.config.remotePort, 53);
  EXPECT_EQ(fake_.config.stationAddress[3], 15);
  EXPECT_EQ(fake_.config.timeToLive, 64);
  // Only the route with a gateway is added.
  ASSERT_EQ(fake_.routes.size(), 1u);
  EXPECT_EQ(fake_.routes[0][11], 2);

  const std::vector<uint8_t> query = {1, 2, 3};
  EXPECT_EQ((*link)->Send(query), EFI_SUCCESS);
  EXPECT_EQ(fake_.sent, std::vector<std::vector<uint8_t>>{query});
  fake_.replies.push_back({4, 5, 6, 7});
  const auto reply = (*link)->Receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (std::vector<uint8_t>{4, 5, 6, 7}));

  link->reset();
  EXPECT_FALSE(fake_.configured);
  EXPECT_TRUE(service_.destroyed());
}

// The query's bytes and length are logged, and each token's status once per change rather than on every poll.
TEST_F(Udp4LinkTest, LogsTheDatagramAndEachTokenStatusChange) {
  auto link = Udp4Link::Open(service_.nic(), service_.agent(), Endpoints());
  ASSERT_TRUE(link);
  testing::internal::CaptureStderr();
  EXPECT_EQ((*link)->Send(std::vector<uint8_t>{0x12, 0x0a, 0xff}), EFI_SUCCESS);
  fake_.replies.push_back({4});
  EXPECT_TRUE((*link)->Receive());
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("DNS TransferData = 12 a ff Udp4Pack->TxData.DataLength = 3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Udp4Pack->TransmitToken.Status = Not Ready\nUdp4Pack->TransmitToken.Status = Success\n"
                     "Udp4Pack->TxFlag set\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("UDPReceive()\nUdp4pack->ReceiveToken.Status = Not Ready\n"
                     "Udp4pack->ReceiveToken.Status = Success\n"),
            std::string::npos)
      << log;
}

TEST_F(Udp4LinkTest, EveryWaitEndsAfterTenSeconds) {
  auto link = Udp4Link::Open(service_.nic(), service_.agent(), Endpoints());
  ASSERT_TRUE(link);
  const Duration start = firmware_.events().now();
  EXPECT_EQ((*link)->Receive().status(), EFI_TIMEOUT);
  EXPECT_TRUE(fake_.cancelled);
  const uint64_t waited = firmware_.events().now().hundredsOfNanoseconds - start.hundredsOfNanoseconds;
  EXPECT_GE(waited, kNetWaitTicks);
  EXPECT_LT(waited, kNetWaitTicks + Seconds(1).hundredsOfNanoseconds);

  fake_.cancelled = false;
  fake_.transmitStuck = true;
  EXPECT_EQ((*link)->Send(std::vector<uint8_t>{1}), EFI_TIMEOUT);
  EXPECT_TRUE(fake_.cancelled);
}

TEST_F(Udp4LinkTest, FailsWithoutAUdp4Service) {
  Handle bare = nullptr;
  int marker = 0;
  ASSERT_EQ(gBoot->InstallProtocolInterface(&bare, &Udp4Protocol::kGuid, InterfaceType::Native, &marker), EFI_SUCCESS);
  EXPECT_EQ(Udp4Link::Open(bare, service_.agent(), Endpoints()).status(), EFI_UNSUPPORTED);
}

}  // namespace
