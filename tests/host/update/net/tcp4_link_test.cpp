// The TCP4 link on a scripted TCP4 child: connect, send, fragments and the peer's close, and that every wait ends.
#include "update/net/tcp4_link.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/host/update/net/fake_network_service.h"
#include "tests/support/host_events.h"
#include "tests/support/host_firmware.h"

namespace {

// A TCP4 service whose child completes each token on the next Poll, 10 ms of the stack's time later. A receive
// takes the next scripted fragment, or the status that ends the script's entry.
struct FakeTcp4 {
  Tcp4Protocol protocol{};
  HostEvents* events = nullptr;
  Status connectResult = EFI_SUCCESS;
  bool configured = false;
  bool closed = false;
  std::string sent;
  std::deque<Result<std::string>> script;
  Tcp4CompletionToken* connect = nullptr;
  Tcp4IoToken* transmit = nullptr;
  Tcp4IoToken* receive = nullptr;
  Tcp4CloseToken* close = nullptr;

  static FakeTcp4& Of(Tcp4Protocol* self) { return *reinterpret_cast<FakeTcp4*>(self); }

  static void Complete(Tcp4CompletionToken& token, Status status) {
    token.status = status;
    gBoot->SignalEvent(token.event);
  }

  FakeTcp4() {
    protocol.Configure = [](Tcp4Protocol* self, const Tcp4ConfigData* config) EFIAPI -> Status {
      Of(self).configured = config != nullptr;
      return EFI_SUCCESS;
    };
    protocol.Routes = [](Tcp4Protocol*, Boolean, const uint8_t*, const uint8_t*, const uint8_t*)
                          EFIAPI -> Status { return EFI_SUCCESS; };
    protocol.Connect = [](Tcp4Protocol* self, Tcp4CompletionToken* token) EFIAPI -> Status {
      Of(self).connect = token;
      return EFI_SUCCESS;
    };
    protocol.Transmit = [](Tcp4Protocol* self, Tcp4IoToken* token) EFIAPI -> Status {
      const auto& fragment = token->packet.txData->fragmentTable[0];
      Of(self).sent.append(static_cast<const char*>(fragment.fragmentBuffer), fragment.fragmentLength);
      Of(self).transmit = token;
      return EFI_SUCCESS;
    };
    protocol.Receive = [](Tcp4Protocol* self, Tcp4IoToken* token) EFIAPI -> Status {
      Of(self).receive = token;
      return EFI_SUCCESS;
    };
    protocol.Close = [](Tcp4Protocol* self, Tcp4CloseToken* token) EFIAPI -> Status {
      Of(self).close = token;
      return EFI_SUCCESS;
    };
    protocol.Cancel = [](Tcp4Protocol* self, Tcp4CompletionToken*) EFIAPI -> Status {
      Of(self).receive = nullptr;
      return EFI_SUCCESS;
    };
    protocol.Poll = [](Tcp4Protocol* self) EFIAPI -> Status { return Of(self).Poll(); };
  }

  Status Poll() {
    events->Advance(Milliseconds(10));
    if (connect) Complete(*std::exchange(connect, nullptr), connectResult);
    if (transmit) Complete(std::exchange(transmit, nullptr)->completionToken, EFI_SUCCESS);
    if (close) {
      closed = true;
      Complete(std::exchange(close, nullptr)->completionToken, EFI_SUCCESS);
    }
    if (receive && !script.empty()) {
      auto next = std::move(script.front());
      script.pop_front();
      Tcp4IoToken& token = *std::exchange(receive, nullptr);
      if (!next) {
        Complete(token.completionToken, next.status());
      } else {
        auto& fragment = token.packet.rxData->fragmentTable[0];
        fragment.fragmentLength = static_cast<uint32_t>(std::min<size_t>(next->size(), fragment.fragmentLength));
        std::copy_n(next->data(), fragment.fragmentLength, static_cast<char*>(fragment.fragmentBuffer));
        Complete(token.completionToken, EFI_SUCCESS);
      }
    }
    return EFI_SUCCESS;
  }
};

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
  auto link = Tcp4Link::Open(service_.nic(), service_.agent(), endpoints_);
  ASSERT_TRUE(link);
  EXPECT_EQ((*link)->Send(BytesOfElements(std::string_view("GET / HTTP/1.1\r\n\r\n"))), EFI_SUCCESS);
  EXPECT_EQ(fake_.sent, "GET / HTTP/1.1\r\n\r\n");
  const auto fragment = (*link)->Receive();
  ASSERT_TRUE(fragment);
  EXPECT_EQ(std::string(fragment->begin(), fragment->end()), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ((*link)->Receive().status(), EFI_CONNECTION_FIN);
  link->reset();
  EXPECT_TRUE(fake_.closed);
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
