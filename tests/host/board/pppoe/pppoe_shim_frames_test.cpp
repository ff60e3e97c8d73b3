#include "board/pppoe/pppoe_shim_frames.h"

#include <gtest/gtest.h>

#include "tests/host/board/pppoe/shim_test_frames.h"

namespace {

using namespace shim_test;

constexpr OrbaPppoeData kSession = {.valid = 1,
                                    .clientAddress = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56},
                                    .serverAddress = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x01},
                                    .ethertype = {0x64, 0x88},
                                    .versionType = 0x11,
                                    .sessionId = {0x2A, 0x01},
                                    .pppProtocol = {0x21, 0x00}};

TEST(PppoeShimFrames, IpLeavesAsPppInASessionFrame) {
  const Data datagram = Datagram(8);
  const Data padding(18, 0);  // a short frame's padding is not part of the datagram
  const auto out = PppoeShimOutgoing(Join({kGatewayMac, kClient, Data{0x08, 0x00}, datagram, padding}), kSession);
  ASSERT_EQ(out.action, ShimAction::Send);
  EXPECT_EQ(out.frame,
            Join({kServer, kClient, Data{0x88, 0x64, 0x11, 0x00, 0x2A, 0x01, 0x00, 30, 0x00, 0x21}, datagram}));

  const auto back = PppoeShimIncoming(out.frame, kSession);
  EXPECT_FALSE(back);  // our own frame, from the client: not the concentrator's
  const Data incoming =
      Join({kClient, kServer, Data{0x88, 0x64, 0x11, 0x00, 0x2A, 0x01, 0x00, 30, 0x00, 0x21}, datagram, padding});
  const auto unwrapped = PppoeShimIncoming(incoming, kSession);
  ASSERT_TRUE(unwrapped);
  EXPECT_EQ(*unwrapped, Join({kClient, kServer, Data{0x08, 0x00}, datagram}));
}

TEST(PppoeShimFrames, ArpIsAnsweredWithTheConcentratorsAddress) {
  const Data request = Join({Data(6, 0xFF), kClient, Data{0x08, 0x06, 0, 1, 0x08, 0, 6, 4, 0, 1}, kClient,
                             Data{100, 64, 9, 2}, Data(6, 0), Data{100, 64, 9, 1}});
  const auto out = PppoeShimOutgoing(request, kSession);
  ASSERT_EQ(out.action, ShimAction::Answer);
  EXPECT_EQ(out.frame, Join({kClient, kServer, Data{0x08, 0x06, 0, 1, 0x08, 0, 6, 4, 0, 2}, kServer,
                             Data{100, 64, 9, 1}, kClient, Data{100, 64, 9, 2}}));
}

TEST(PppoeShimFrames, WhatCannotCrossIsDroppedAndWhatIsNotOursPassesOn) {
  const Data ipv6 = Join({kGatewayMac, kClient, Data{0x86, 0xDD}, Data(40, 0)});
  const Data lying = [] {
    Data datagram = Datagram(8);
    datagram[3] = 200;  // longer than the frame
    return Join({kGatewayMac, kClient, Data{0x08, 0x00}, datagram});
  }();
  const Data tooLarge = Join({kGatewayMac, kClient, Data{0x08, 0x00}, Datagram(kPppoeShimMtu - 19)});
  const Data arpReply = Join({kGatewayMac, kClient, Data{0x08, 0x06, 0, 1, 0x08, 0, 6, 4, 0, 2}, Data(20, 0)});
  for (const Data& frame : {ipv6, lying, tooLarge, arpReply, Data{1, 2, 3}}) {
    EXPECT_EQ(PppoeShimOutgoing(frame, kSession).action, ShimAction::Drop);
  }
  EXPECT_EQ(
      PppoeShimOutgoing(Join({kGatewayMac, kClient, Data{0x08, 0x00}, Datagram(kPppoeShimMtu - 20)}), kSession).action,
      ShimAction::Send);

  const Data header = Join({kClient, kServer, Data{0x88, 0x64, 0x11, 0x00}});
  const Data datagram = Datagram(8);
  const Data notOurs[] = {
      Join({header, Data{0x2A, 0x02, 0x00, 30, 0x00, 0x21}, datagram}),     // another session
      Join({header, Data{0x2A, 0x01, 0x00, 12, 0xC0, 0x21}, Data(10, 0)}),  // LCP: the client's own
      Join({header, Data{0x2A, 0x01, 0x00, 60, 0x00, 0x21}, datagram}),     // length past the frame
      Join({header, Data{0x2A, 0x01, 0x00, 1, 0x00}}),                      // length below the protocol
      Join({kClient, kGatewayMac, Data{0x88, 0x64, 0x11, 0x00, 0x2A, 0x01, 0x00, 30, 0x00, 0x21}, datagram}),
      Join({kClient, kServer, Data{0x08, 0x00}, datagram}),
  };
  for (const Data& frame : notOurs) EXPECT_FALSE(PppoeShimIncoming(frame, kSession));
}

}  // namespace
