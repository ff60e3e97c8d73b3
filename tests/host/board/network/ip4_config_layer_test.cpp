// The older IPv4 configuration on the board's NICs: every NIC with the stack's own configuration gets one, it signals
// its done event once the interface has an address and its reconfigured event on each change after that, and it hands
// over the address, the mask and the routes in the caller's one buffer.
#include "board/network/ip4_config_layer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/host_firmware.h"
#include "uefi/handles.h"
#include "uefi/ip4_config.h"

namespace {

constexpr Ip4RouteEntry kDefaultRoute = {{0, 0, 0, 0}, {0, 0, 0, 0}, {198, 51, 100, 1}};

// The stack's configuration of one NIC: an interface record, its routes, and the events to signal when it changes.
struct FakeConfig2 {
  Ip4Config2Protocol protocol{.GetData = GetData, .RegisterDataNotify = Register, .UnregisterDataNotify = Unregister};
  Ip4Config2InterfaceInfo info{};
  std::vector<Ip4RouteEntry> routes;
  std::vector<EventHandle> watchers;

  static FakeConfig2& Of(Ip4Config2Protocol* self) { return *reinterpret_cast<FakeConfig2*>(self); }

  static Status EFIAPI GetData(Ip4Config2Protocol* self, Ip4Config2DataType type, size_t* size, void* data) {
    const FakeConfig2& config = Of(self);
    if (type != Ip4Config2DataType::InterfaceInfo) return EFI_NOT_FOUND;
    const size_t needed = sizeof config.info + config.routes.size() * sizeof(Ip4RouteEntry);
    if (*size < needed || data == nullptr) {
      *size = needed;
      return EFI_BUFFER_TOO_SMALL;
    }
    memcpy(data, &config.info, sizeof config.info);
    if (!config.routes.empty()) {
      memcpy(static_cast<uint8_t*>(data) + sizeof config.info, config.routes.data(),
             config.routes.size() * sizeof(Ip4RouteEntry));
    }
    return EFI_SUCCESS;
  }
  static Status EFIAPI Register(Ip4Config2Protocol* self, Ip4Config2DataType, EventHandle event) {
    Of(self).watchers.push_back(event);
    return EFI_SUCCESS;
  }
  static Status EFIAPI Unregister(Ip4Config2Protocol* self, Ip4Config2DataType, EventHandle event) {
    auto& watchers = Of(self).watchers;
    std::erase(watchers, event);
    return EFI_SUCCESS;
  }

  void Lease(std::array<uint8_t, 4> address) {
    memcpy(info.stationAddress, address.data(), sizeof info.stationAddress);
    memcpy(info.subnetMask, std::array<uint8_t, 4>{255, 255, 255, 0}.data(), sizeof info.subnetMask);
    routes = {kDefaultRoute};
    info.routeTableSize = static_cast<uint32_t>(routes.size());
    for (EventHandle watcher : watchers) gBoot->SignalEvent(watcher);
  }
};

class Ip4ConfigLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    nic_ = *InstalledProtocol::Install(Ip4Config2Protocol::kGuid, &config2_.protocol);
    auto layer = Ip4ConfigLayer::Start();
    ASSERT_TRUE(layer);
    layer_ = *std::move(layer);
    config_ = ProtocolOn<Ip4ConfigProtocol>(nic_.handle());
    ASSERT_NE(config_, nullptr);
  }

  HostFirmware firmware_;
  FakeConfig2 config2_;
  InstalledProtocol nic_;
  std::unique_ptr<Ip4ConfigLayer> layer_;
  Ip4ConfigProtocol* config_ = nullptr;
  Event done_ = *Event::Timer();
  Event reconfigured_ = *Event::Timer();
};

TEST_F(Ip4ConfigLayerTest, ANicThatArrivesLaterIsServedToo) {
  FakeConfig2 later;
  auto laterNic = *InstalledProtocol::Install(Ip4Config2Protocol::kGuid, &later.protocol);
  EXPECT_NE(ProtocolOn<Ip4ConfigProtocol>(laterNic.handle()), nullptr);
  EXPECT_EQ(HandlesWith(Ip4ConfigProtocol::kGuid).size(), 2u);
}

TEST_F(Ip4ConfigLayerTest, DoneComesWithTheAddressAndTheDataFillsOneBuffer) {
  size_t size = 0;
  EXPECT_EQ(config_->GetData(config_, &size, nullptr), EFI_NOT_STARTED);
  EXPECT_EQ(config_->Start(config_, nullptr, nullptr), EFI_INVALID_PARAMETER);
  ASSERT_EQ(config_->Start(config_, done_.get(), reconfigured_.get()), EFI_SUCCESS);
  EXPECT_EQ(config_->Start(config_, done_.get(), reconfigured_.get()), EFI_ALREADY_STARTED);
  EXPECT_FALSE(done_.Signalled());
  EXPECT_EQ(config_->GetData(config_, &size, nullptr), EFI_NOT_READY);

  config2_.Lease({198, 51, 100, 7});
  EXPECT_TRUE(done_.Signalled());
  EXPECT_FALSE(reconfigured_.Signalled());
  ASSERT_EQ(config_->GetData(config_, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  ASSERT_EQ(size, sizeof(Ip4IpConfigData) + sizeof(Ip4RouteEntry));
  std::vector<uint8_t> buffer(size);
  auto* data = reinterpret_cast<Ip4IpConfigData*>(buffer.data());
  ASSERT_EQ(config_->GetData(config_, &size, data), EFI_SUCCESS);
  EXPECT_EQ(std::vector<uint8_t>(data->stationAddress, data->stationAddress + 4),
            (std::vector<uint8_t>{198, 51, 100, 7}));
  EXPECT_EQ(data->subnetMask[2], 255);
  EXPECT_EQ(data->subnetMask[3], 0);
  ASSERT_EQ(data->routeTableSize, 1u);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(data->routeTable), buffer.data() + sizeof(Ip4IpConfigData));
  EXPECT_EQ(data->routeTable[0].gatewayAddress[3], 1);

  config2_.Lease({198, 51, 100, 8});
  EXPECT_TRUE(reconfigured_.Signalled());
  EXPECT_FALSE(done_.Signalled());

  EXPECT_EQ(config_->Stop(config_), EFI_SUCCESS);
  EXPECT_TRUE(config2_.watchers.empty());
  EXPECT_EQ(config_->GetData(config_, &size, data), EFI_NOT_STARTED);
  EXPECT_EQ(config_->Stop(config_), EFI_NOT_STARTED);
}

TEST_F(Ip4ConfigLayerTest, AnInterfaceThatHasItsAddressIsDoneAtOnce) {
  config2_.Lease({198, 51, 100, 7});
  ASSERT_EQ(config_->Start(config_, done_.get(), nullptr), EFI_SUCCESS);
  EXPECT_TRUE(done_.Signalled());
  size_t size = 0;
  EXPECT_EQ(config_->GetData(config_, nullptr, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(config_->GetData(config_, &size, nullptr), EFI_BUFFER_TOO_SMALL);
}

}  // namespace
