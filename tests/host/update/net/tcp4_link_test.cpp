// The TCP4 link on a scripted TCP4 child: connect, send, fragments and the peer's close, and that every wait ends.
#include "update/net/tcp4_link.h"

#include <gtest/gtest.h>

#include "tests/host/update/net/fake_network_service.h"
#include "tests/host/update/net/fake_tcp4.h"
#include "tests/support/host_events.h"
#include "tests/support/host_firmware.h"

namespace {

class Tcp4LinkTest : public testing::Test {
 protected:
  void SetUp() override { fake_.events = &firmware_.events(); }

  const LinkEndpoints endpoints_{
      .station = {10, 0, 2, 15}, .subnetMask = {255, 255, 255, 0}, .server = {10, 0, 2, 2}, .serverPort = 80};
  HostFirmware firmware_;
  FakeTcp4 fake_;
  FakeNetworkService service_{Tcp4Protocol::kServiceBindingGuid, Tcp4Protocol::kGuid, &fake_.protocol};
};

TEST_F(Tcp4LinkTest, ConnectsSendsReceivesAndCloses) {
  fake_.script.emplace_back(std::string("HTTP/1.1 200 OK\r\n"));
  fake_.script.emplace_back(EFI_CONNECTION_FIN);
  testing::internal::CaptureStderr();
  auto link = Tcp4Link::Open(service_.nic(), service_.agent(), endpoints_);
  ASSERT_TRUE(link);
  EXPECT_EQ((*link)->Send(BytesOfElements(std::string_view("GET / HTTP/1.1\r\n\r\n"))), EFI_SUCCESS);
  EXPECT_EQ(fake_.sent, "GET / HTTP/1.1\r\n\r\n");
  const auto fragment = (*link)->Receive();
  ASSERT_TRUE(fragment);
  EXPECT_EQ(std::string(fragment->begin(), fragment->end()), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ((*link)->Receive().status(), EFI_CONNECTION_FIN);
  EXPECT_EQ((*link)->Close(), EFI_SUCCESS);
  EXPECT_TRUE(fake_.closed);
  EXPECT_FALSE(fake_.configured);
  EXPECT_TRUE(service_.destroyed());
  link->reset();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Tcp4pack->TxData.DataLength = 18\nTcp4pack->TxFlag set\n"
                     "Tcp4pack->TransmitToken.CompletionToken.Status = 0\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Debug: Close TCP4 Protocol\ngBS->CloseProtocol(Tcp4) = Success\nDebug: Destroy child\n"
                     "TcpSb->DestroyChild() = Success\nDebug: Destroy child success\n"),
            std::string::npos)
      << log;
}

// A close that the stack fails reports its status, and the child goes all the same.
TEST_F(Tcp4LinkTest, AFailedCloseReportsItsStatus) {
  fake_.closeResult = EFI_DEVICE_ERROR;
  auto link = Tcp4Link::Open(service_.nic(), service_.agent(), endpoints_);
  ASSERT_TRUE(link);
  EXPECT_EQ((*link)->Close(), EFI_DEVICE_ERROR);
  EXPECT_FALSE(fake_.configured);
  EXPECT_TRUE(service_.destroyed());
}

TEST_F(Tcp4LinkTest, ARefusedConnectFails) {
  fake_.connectResult = EFI_CONNECTION_REFUSED;
  EXPECT_EQ(Tcp4Link::Open(service_.nic(), service_.agent(), endpoints_).status(), EFI_CONNECTION_REFUSED);
  EXPECT_FALSE(fake_.closed);
  EXPECT_TRUE(service_.destroyed());
}

TEST_F(Tcp4LinkTest, ASilentServerEndsTheReceive) {
  auto link = Tcp4Link::Open(service_.nic(), service_.agent(), endpoints_);
  ASSERT_TRUE(link);
  const uint64_t start = firmware_.events().now().hundredsOfNanoseconds;
  EXPECT_EQ((*link)->Receive().status(), EFI_TIMEOUT);
  EXPECT_GE(firmware_.events().now().hundredsOfNanoseconds - start, kNetWaitTicks);
}

}  // namespace
