// The cabled network's DHCP4 start on a scripted DHCP4 child: the lease it reads, the request it configures, and how
// a NIC without a lease ends.
#include "update/net/cable.h"

#include <gtest/gtest.h>

#include "tests/host/update/net/fake_network_service.h"
#include "tests/support/host_events.h"
#include "tests/support/host_firmware.h"
#include "uefi/dhcp4.h"
#include "update/net/cable_protocol.h"

namespace {

// How the scripted server answers a started exchange.
enum class Server { Leases, Refuses, Silent };

// A DHCP4 service whose one child finishes its exchange a few seconds of the stack's time after Start.
struct FakeDhcp4 {
  static constexpr Duration kExchangeTime = Seconds(3);

  Dhcp4Protocol protocol{};
  Server server = Server::Leases;
  Dhcp4State state = Dhcp4State::Init;
  bool started = false;
  bool stopped = false;
  std::vector<uint8_t> requestOption;
  EventHandle completion = nullptr;
  Event exchange;

  static FakeDhcp4& Of(Dhcp4Protocol* self) { return *reinterpret_cast<FakeDhcp4*>(self); }

  FakeDhcp4() {
    protocol.GetModeData = [](Dhcp4Protocol* self, Dhcp4ModeData* mode) EFIAPI -> Status {
      *mode = {};
      mode->state = Of(self).state;
      if (Of(self).state == Dhcp4State::Bound) {
        const uint8_t client[] = {198, 51, 100, 120}, mask[] = {255, 255, 255, 0}, router[] = {198, 51, 100, 1};
        std::copy_n(client, 4, mode->clientAddress);
        std::copy_n(mask, 4, mode->subnetMask);
        std::copy_n(router, 4, mode->routerAddress);
      }
      return EFI_SUCCESS;
    };
    protocol.Configure = [](Dhcp4Protocol* self, const Dhcp4ConfigData* config) EFIAPI -> Status {
      if (config->optionCount != 1) return EFI_INVALID_PARAMETER;
      const Dhcp4PacketOption& option = *config->optionList[0];
      Of(self).requestOption.assign(&option.opCode, &option.opCode + 2 + option.length);
      return EFI_SUCCESS;
    };
    protocol.Start = [](Dhcp4Protocol* self, EventHandle completion) EFIAPI -> Status {
      FakeDhcp4& fake = Of(self);
      fake.started = true;
      fake.completion = completion;
      if (fake.server == Server::Silent) return EFI_SUCCESS;
      fake.exchange = *Event::Timer(Tpl::Callback, [&fake] {
        fake.state = fake.server == Server::Leases ? Dhcp4State::Bound : Dhcp4State::Init;
        (void)gBoot->SignalEvent(fake.completion);
      });
      return fake.exchange.StartOnce(kExchangeTime);
    };
    protocol.Stop = [](Dhcp4Protocol* self) EFIAPI -> Status {
      Of(self).stopped = true;
      return EFI_SUCCESS;
    };
  }
};

class CableStartTest : public testing::Test {
 protected:
  uint64_t Elapsed(Duration since) {
    return firmware_.events().now().hundredsOfNanoseconds - since.hundredsOfNanoseconds;
  }

  HostFirmware firmware_;
  FakeDhcp4 fake_;
  FakeNetworkService service_{Dhcp4Protocol::kServiceBindingGuid, Dhcp4Protocol::kGuid, &fake_.protocol};
};

TEST_F(CableStartTest, LeasesAnAddressAndRoutesThroughTheRouter) {
  const auto config = CableStart(service_.nic(), service_.agent());
  ASSERT_TRUE(config);
  EXPECT_TRUE(fake_.started);
  // The one option asked of the server: subnet mask, router and DNS server.
  EXPECT_EQ(fake_.requestOption, (std::vector<uint8_t>{55, 3, 1, 3, 6}));
  EXPECT_EQ(config->station, (Ipv4Address{198, 51, 100, 120}));
  EXPECT_EQ(config->subnetMask, (Ipv4Address{255, 255, 255, 0}));
  ASSERT_EQ(config->routes.size(), 1u);
  EXPECT_EQ(config->routes[0].subnet, (Ipv4Address{0, 0, 0, 0}));
  EXPECT_EQ(config->routes[0].mask, (Ipv4Address{0, 0, 0, 0}));
  EXPECT_EQ(config->routes[0].gateway, (Ipv4Address{198, 51, 100, 1}));
  EXPECT_TRUE(service_.destroyed());
}

TEST_F(CableStartTest, TakesTheLeaseTheNicAlreadyHolds) {
  fake_.state = Dhcp4State::Bound;
  const Duration start = firmware_.events().now();
  const auto config = CableStart(service_.nic(), service_.agent());
  ASSERT_TRUE(config);
  EXPECT_FALSE(fake_.started);
  EXPECT_EQ(Elapsed(start), 0u);
  EXPECT_EQ(config->station, (Ipv4Address{198, 51, 100, 120}));
}

TEST(CableStart, WithoutALeaseItFailsAndTheChildGoes) {
  struct Case {
    Server server;
    Status status;
  };
  for (const Case& test : {Case{Server::Silent, EFI_TIMEOUT}, Case{Server::Refuses, EFI_NO_MAPPING}}) {
    HostFirmware firmware;
    FakeDhcp4 fake;
    fake.server = test.server;
    FakeNetworkService service{Dhcp4Protocol::kServiceBindingGuid, Dhcp4Protocol::kGuid, &fake.protocol};
    const Duration start = firmware.events().now();
    EXPECT_EQ(CableStart(service.nic(), service.agent()).status(), test.status);
    EXPECT_TRUE(service.destroyed());
    if (test.server == Server::Silent) {
      // Eleven changes of the clock's seconds: between ten and twelve seconds, whatever second it started in.
      const uint64_t waited = firmware.events().now().hundredsOfNanoseconds - start.hundredsOfNanoseconds;
      EXPECT_GT(waited, Seconds(kDhcpLeaseSeconds).hundredsOfNanoseconds);
      EXPECT_LE(waited, Seconds(kDhcpLeaseSeconds + 2).hundredsOfNanoseconds);
      EXPECT_TRUE(fake.stopped);
    }
  }
}

TEST_F(CableStartTest, RefusesNullHandles) {
  EXPECT_EQ(CableStart(nullptr, service_.agent()).status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(CableStart(service_.nic(), nullptr).status(), EFI_INVALID_PARAMETER);
  EXPECT_FALSE(fake_.started);
}

TEST_F(CableStartTest, TheRecordFillsTheCallersConfiguration) {
  NetCableProtocol& cable = NetCableRecord();
  cable.imageHandle = service_.agent();
  size_t count = 0;
  Handle* handles = nullptr;
  ASSERT_EQ(cable.DeviceHandle(&cable, &count, &handles), EFI_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(handles[0], service_.nic());
  (void)gBoot->FreePool(handles);

  NetIpConfig config{};
  ASSERT_EQ(cable.Start(&cable, service_.nic(), &config), EFI_SUCCESS);
  EXPECT_EQ(config.stationAddress[3], 120);
  EXPECT_EQ(config.subnetMask[0], 255);
  ASSERT_EQ(config.routeTableSize, 1u);
  EXPECT_EQ(config.routeTable[0].gatewayAddress[3], 1);
  EXPECT_EQ(config.routeTable[0].subnetMask[0], 0);
  (void)gBoot->FreePool(config.routeTable);
  EXPECT_EQ(cable.Stop(&cable), EFI_SUCCESS);
  EXPECT_EQ(cable.Start(&cable, service_.nic(), nullptr), EFI_INVALID_PARAMETER);
}

TEST(FixedIpConfiguration, RoutesOnlyThroughAGateway) {
  const auto routed = FixedIpConfiguration({198, 51, 100, 7}, {255, 255, 255, 0}, {198, 51, 100, 1});
  ASSERT_EQ(routed.routes.size(), 1u);
  EXPECT_EQ(routed.routes[0].gateway, (Ipv4Address{198, 51, 100, 1}));
  EXPECT_TRUE(FixedIpConfiguration({198, 51, 100, 7}, {255, 255, 255, 0}, {0, 0, 0, 0}).routes.empty());
}

}  // namespace
