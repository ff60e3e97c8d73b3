// The shim between a NIC and the IP stack: untouched frames while no session is up, and while one is, the stack's
// frames wrapped for the concentrator, its ARP answered here, the session's IP unwrapped, and every buffer that the
// stack handed over handed back exactly once.
#include "board/pppoe/pppoe_shim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "board/pppoe/pppoe_shim_frames.h"
#include "tests/host/board/pppoe/shim_test_frames.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"
#include "uefi/simple_network.h"

namespace {

using namespace shim_test;

constexpr uint8_t kIpv4Type[] = {0x08, 0x00};
constexpr uint8_t kSessionHeader[] = {0x88, 0x64, 0x11, 0x00, 0x2A, 0x01};

// The session frame that carries `datagram`, from the concentrator to the client.
Data SessionFrame(const Data& datagram) {
  const auto length = static_cast<uint16_t>(datagram.size() + 2);
  return Join({kClient, kServer, kSessionHeader, Data{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)},
               Data{0x00, 0x21}, datagram});
}

// A NIC that records what it sends, hands each sent buffer back once, and delivers frames from an inbox.
struct FakeNic {
  SimpleNetworkProtocol snp{};
  SimpleNetworkMode mode{};
  std::vector<Data> sent;
  std::deque<void*> toHandBack;
  std::deque<Data> inbox;

  FakeNic() {
    std::copy(std::begin(kClient), std::end(kClient), mode.currentAddress.bytes);
    mode.mediaHeaderSize = kEthernetHeaderSize;
    snp.mode = &mode;
    snp.GetStatus = GetStatus;
    snp.Transmit = Transmit;
    snp.Receive = Receive;
  }

  static FakeNic& Of(SimpleNetworkProtocol* self) { return *reinterpret_cast<FakeNic*>(self); }

  static Status EFIAPI GetStatus(SimpleNetworkProtocol* self, uint32_t* interrupts, void** transmitted) {
    FakeNic& nic = Of(self);
    if (interrupts) *interrupts = 0;
    if (transmitted) {
      *transmitted = nullptr;
      if (!nic.toHandBack.empty()) {
        *transmitted = nic.toHandBack.front();
        nic.toHandBack.pop_front();
      }
    }
    return EFI_SUCCESS;
  }

  static Status EFIAPI Transmit(SimpleNetworkProtocol* self, size_t headerSize, size_t size, void* buffer,
                                const HardwareAddress* source, const HardwareAddress* destination,
                                const uint16_t* protocol) {
    FakeNic& nic = Of(self);
    Data frame(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
    if (headerSize) {
      std::copy_n(destination->bytes, 6, frame.begin());
      std::copy_n((source ? source : &nic.mode.currentAddress)->bytes, 6, frame.begin() + 6);
      frame[12] = static_cast<uint8_t>(*protocol >> 8);
      frame[13] = static_cast<uint8_t>(*protocol);
    }
    nic.sent.push_back(frame);
    nic.toHandBack.push_back(buffer);
    return EFI_SUCCESS;
  }

  static Status EFIAPI Receive(SimpleNetworkProtocol* self, size_t* headerSize, size_t* size, void* buffer,
                               HardwareAddress* source, HardwareAddress* destination, uint16_t* protocol) {
    FakeNic& nic = Of(self);
    if (nic.inbox.empty()) return EFI_NOT_READY;
    const Data& frame = nic.inbox.front();
    if (*size < frame.size()) {
      *size = frame.size();
      return EFI_BUFFER_TOO_SMALL;
    }
    std::copy(frame.begin(), frame.end(), static_cast<uint8_t*>(buffer));
    *size = frame.size();
    if (headerSize) *headerSize = kEthernetHeaderSize;
    if (destination) std::copy_n(frame.begin(), 6, destination->bytes);
    if (source) std::copy_n(frame.begin() + 6, 6, source->bytes);
    if (protocol) *protocol = static_cast<uint16_t>(frame[12] << 8 | frame[13]);
    nic.inbox.pop_front();
    return EFI_SUCCESS;
  }
};
static_assert(offsetof(FakeNic, snp) == 0);

// What the stack above the NIC sees: it calls through the protocol on the handle, as the managed network does.
struct Stack {
  SimpleNetworkProtocol* snp;

  Status Send(Data& frame) { return snp->Transmit(snp, 0, frame.size(), frame.data(), nullptr, nullptr, nullptr); }

  std::vector<void*> Recycled() {
    std::vector<void*> buffers;
    for (;;) {
      void* buffer = nullptr;
      EXPECT_EQ(snp->GetStatus(snp, nullptr, &buffer), EFI_SUCCESS);
      if (!buffer) return buffers;
      buffers.push_back(buffer);
    }
  }

  struct Received {
    Status status;
    Data frame;
    uint16_t protocol;
    HardwareAddress source;
  };
  Received Receive() {
    Received got{.status = EFI_SUCCESS, .frame = Data(1514), .protocol = 0, .source = {}};
    size_t size = got.frame.size(), header = 0;
    HardwareAddress destination{};
    got.status = snp->Receive(snp, &header, &size, got.frame.data(), &got.source, &destination, &got.protocol);
    got.frame.resize(Failed(got.status) ? 0 : size);
    return got;
  }
};

class PppoeShimTest : public testing::Test {
 protected:
  // Starts the shim with the NIC already there.
  void StartShim() {
    auto installed = InstalledProtocol::Install(SimpleNetworkProtocol::kGuid, &nic_.snp);
    ASSERT_TRUE(installed);
    installed_ = *std::move(installed);
    auto shim = PppoeShim::Start();
    ASSERT_TRUE(shim);
    shim_ = *std::move(shim);
  }

  void OpenSession() {
    session_ = {.valid = 1,
                .ethertype = {0x64, 0x88},
                .versionType = 0x11,
                .sessionId = {0x2A, 0x01},
                .pppProtocol = {0x21, 0x00}};
    std::copy(std::begin(kClient), std::end(kClient), session_.clientAddress);
    std::copy(std::begin(kServer), std::end(kServer), session_.serverAddress);
    auto record = InstalledProtocol::Install(session_);
    ASSERT_TRUE(record);
    record_ = *std::move(record);
  }

  HostFirmware firmware_;
  FakeNic nic_;
  OrbaPppoeData session_{};
  InstalledProtocol installed_;
  InstalledProtocol record_;
  std::unique_ptr<PppoeShim> shim_;
  Stack stack_{&nic_.snp};
};

TEST_F(PppoeShimTest, WithoutASessionFramesPassUntouched) {
  StartShim();
  Data frame = Join({kGatewayMac, kClient, kIpv4Type, Datagram(30)});
  ASSERT_EQ(stack_.Send(frame), EFI_SUCCESS);
  EXPECT_EQ(nic_.sent, std::vector<Data>{frame});
  EXPECT_EQ(stack_.Recycled(), std::vector<void*>{frame.data()});
  const Data incoming = SessionFrame(Datagram(8));
  nic_.inbox.push_back(incoming);
  EXPECT_EQ(stack_.Receive().frame, incoming);
}

TEST_F(PppoeShimTest, ASessionForAnotherNicLeavesThisOneAlone) {
  StartShim();
  OpenSession();
  session_.clientAddress[5] ^= 1;
  Data frame = Join({kGatewayMac, kClient, kIpv4Type, Datagram(30)});
  ASSERT_EQ(stack_.Send(frame), EFI_SUCCESS);
  EXPECT_EQ(nic_.sent, std::vector<Data>{frame});
}

TEST_F(PppoeShimTest, IpLeavesWrappedAndTheStacksBufferComesBack) {
  StartShim();
  OpenSession();
  const Data datagram = Datagram(40);
  Data frame = Join({kGatewayMac, kClient, kIpv4Type, datagram});
  ASSERT_EQ(stack_.Send(frame), EFI_SUCCESS);
  ASSERT_EQ(nic_.sent.size(), 1u);
  EXPECT_EQ(nic_.sent[0], PppoeShimOutgoing(frame, session_).frame);
  // The NIC hands back the shim's copy; the stack gets its own buffer, once.
  EXPECT_EQ(stack_.Recycled(), std::vector<void*>{frame.data()});
}

TEST_F(PppoeShimTest, AHeaderThatTheNicWouldFillIsFilledBeforeWrapping) {
  StartShim();
  OpenSession();
  Data frame = Join({Data(kEthernetHeaderSize, 0), Datagram(12)});
  HardwareAddress destination{};
  std::copy(std::begin(kGatewayMac), std::end(kGatewayMac), destination.bytes);
  const uint16_t ipv4 = kEthertypeIpv4;
  ASSERT_EQ(nic_.snp.Transmit(&nic_.snp, kEthernetHeaderSize, frame.size(), frame.data(), nullptr, &destination, &ipv4),
            EFI_SUCCESS);
  const Data whole = Join({kGatewayMac, kClient, kIpv4Type, Datagram(12)});
  EXPECT_EQ(nic_.sent, std::vector<Data>{PppoeShimOutgoing(whole, session_).frame});
  EXPECT_EQ(stack_.Recycled(), std::vector<void*>{frame.data()});
}

TEST_F(PppoeShimTest, WhatCannotCrossTheLinkIsDroppedAndItsBufferHandedBack) {
  StartShim();
  OpenSession();
  Data ipv6 = Join({kGatewayMac, kClient, Data{0x86, 0xDD}, Datagram(20)});
  Data oversized = Join({kGatewayMac, kClient, kIpv4Type, Datagram(kPppoeShimMtu)});
  ASSERT_EQ(stack_.Send(ipv6), EFI_SUCCESS);
  ASSERT_EQ(stack_.Send(oversized), EFI_SUCCESS);
  EXPECT_TRUE(nic_.sent.empty());
  EXPECT_EQ(stack_.Recycled(), (std::vector<void*>{ipv6.data(), oversized.data()}));
}

TEST_F(PppoeShimTest, ArpIsAnsweredHereAndItsBufferIsHandedBackUnsent) {
  StartShim();
  OpenSession();
  const uint8_t ours[] = {10, 64, 64, 7}, gateway[] = {10, 64, 64, 1};
  Data request = Join(
      {Data(6, 0xFF), kClient, Data{0x08, 0x06}, Data{0, 1, 8, 0, 6, 4, 0, 1}, kClient, ours, Data(6, 0), gateway});
  ASSERT_EQ(stack_.Send(request), EFI_SUCCESS);
  EXPECT_TRUE(nic_.sent.empty());
  EXPECT_EQ(stack_.Recycled(), std::vector<void*>{request.data()});
  const auto answer = stack_.Receive();
  ASSERT_EQ(answer.status, EFI_SUCCESS);
  EXPECT_EQ(answer.frame, PppoeShimOutgoing(request, session_).frame);
  EXPECT_EQ(answer.protocol, kEthertypeArp);
  EXPECT_TRUE(BytesEqual(Bytes(answer.source.bytes, 6), kServer));
  EXPECT_EQ(stack_.Receive().status, EFI_NOT_READY);
}

TEST_F(PppoeShimTest, TheSessionsIpArrivesAsPlainEthernet) {
  StartShim();
  OpenSession();
  const Data datagram = Datagram(100);
  nic_.inbox.push_back(SessionFrame(datagram));
  const auto got = stack_.Receive();
  ASSERT_EQ(got.status, EFI_SUCCESS);
  EXPECT_EQ(got.frame, Join({kClient, kServer, kIpv4Type, datagram}));
  EXPECT_EQ(got.protocol, kEthertypeIpv4);
}

TEST_F(PppoeShimTest, PppControlAndForeignFramesGoOnAsTheyCame) {
  StartShim();
  OpenSession();
  Data lcp = SessionFrame(Datagram(8));
  lcp[20] = 0xC0;  // LCP in place of IP: the client's own
  lcp[21] = 0x21;
  Data stranger = SessionFrame(Datagram(8));
  stranger[6] ^= 1;  // not from the concentrator
  for (const Data& frame : {lcp, stranger}) {
    nic_.inbox.push_back(frame);
    EXPECT_EQ(stack_.Receive().frame, frame);
  }
  // And the client's own session frames leave as they are.
  Data echo = Join({kServer, kClient, kSessionHeader, Data{0, 10, 0xC0, 0x21}, Data(8, 9)});
  ASSERT_EQ(stack_.Send(echo), EFI_SUCCESS);
  EXPECT_EQ(nic_.sent, std::vector<Data>{echo});
}

TEST_F(PppoeShimTest, ANicThatArrivesLaterIsWrappedToo) {
  auto shim = PppoeShim::Start();
  ASSERT_TRUE(shim);
  shim_ = *std::move(shim);
  auto installed = InstalledProtocol::Install(SimpleNetworkProtocol::kGuid, &nic_.snp);
  ASSERT_TRUE(installed);
  installed_ = *std::move(installed);
  firmware_.Advance(Milliseconds(1));
  OpenSession();
  nic_.inbox.push_back(SessionFrame(Datagram(8)));
  EXPECT_EQ(stack_.Receive().protocol, kEthertypeIpv4);
}

TEST_F(PppoeShimTest, WhenTheShimGoesTheNicHasItsOwnMembersBack) {
  StartShim();
  OpenSession();
  shim_.reset();
  EXPECT_EQ(nic_.snp.Transmit, &FakeNic::Transmit);
  EXPECT_EQ(nic_.snp.Receive, &FakeNic::Receive);
  EXPECT_EQ(nic_.snp.GetStatus, &FakeNic::GetStatus);
}

}  // namespace
