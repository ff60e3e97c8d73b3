#include "update/net/cable.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/dhcp4.h"
#include "uefi/event.h"
#include "uefi/service_binding.h"
#include "uefi/system_table.h"

namespace {

constexpr uint8_t kParameterRequestList = 55;
constexpr uint8_t kSubnetMaskOption = 1;
constexpr uint8_t kRouterOption = 3;
constexpr uint8_t kDnsServerOption = 6;
constexpr Duration kClockReadInterval = Milliseconds(500);
constexpr Ipv4Address kAnyAddress = {0, 0, 0, 0};

// The request list option as it stands in the packet: the three things we need of the server.
struct ParameterRequest {
  uint8_t opCode = kParameterRequestList;
  uint8_t length = 3;
  uint8_t data[3] = {kSubnetMaskOption, kRouterOption, kDnsServerOption};
};
static_assert(sizeof(ParameterRequest) == 5);

// The DHCP4 child of one NIC, opened by our driver; closed and destroyed when it goes.
class Dhcp4Child {
 public:
  Dhcp4Child(Handle nic, Handle agent) : nic_(nic), agent_(agent) {}
  Dhcp4Child(const Dhcp4Child&) = delete;
  ~Dhcp4Child() { Release(); }

  Status Open();
  Dhcp4Protocol& dhcp() const { return *dhcp_; }

 private:
  Status OpenBinding();
  void Release();

  Handle nic_;
  Handle agent_;
  ServiceBindingProtocol* binding_ = nullptr;
  Handle child_ = nullptr;
  Dhcp4Protocol* dhcp_ = nullptr;
};

Status Dhcp4Child::OpenBinding() {
  return gBoot->OpenProtocol(nic_, &Dhcp4Protocol::kServiceBindingGuid, reinterpret_cast<void**>(&binding_), agent_,
                             nullptr, kOpenGetProtocol);
}

Status Dhcp4Child::Open() {
  Status status = OpenBinding();
  if (!Failed(status)) status = binding_->CreateChild(binding_, &child_);
  if (Failed(status) || child_ == nullptr) {
    if (!Failed(status)) status = EFI_LOAD_ERROR;
    DebugPrint("Cable_Init create service child fail -%r!", status);
    child_ = nullptr;
    return status;
  }
  status = gBoot->OpenProtocol(child_, &Dhcp4Protocol::kGuid, reinterpret_cast<void**>(&dhcp_), agent_, child_,
                               kOpenByDriver);
  if (Failed(status) || dhcp_ == nullptr) {
    if (!Failed(status)) status = EFI_LOAD_ERROR;
    DebugPrint("Cable_Init open protocol fail -%r!", status);
    dhcp_ = nullptr;
    return status;
  }
  return EFI_SUCCESS;
}

void Dhcp4Child::Release() {
  if (dhcp_ != nullptr) (void)gBoot->CloseProtocol(child_, &Dhcp4Protocol::kGuid, agent_, child_);
  // The binding is opened again: the child's driver may have moved it while the exchange ran.
  if (child_ != nullptr && !Failed(OpenBinding())) (void)binding_->DestroyChild(binding_, child_);
  dhcp_ = nullptr;
  child_ = nullptr;
}

Status Configure(Dhcp4Protocol& dhcp, Dhcp4ModeData& mode) {
  ParameterRequest request;
  auto* option = reinterpret_cast<Dhcp4PacketOption*>(&request);
  Dhcp4ConfigData config = mode.configData;
  config.optionCount = 1;
  config.optionList = &option;
  const Status status = dhcp.Configure(&dhcp, &config);
  if (Failed(status)) DebugPrint("Cable_Init DHCP configurature fail -%r!", status);
  return status;
}

// The exchange runs in the stack's timer; the lease is given up on once the clock's seconds have moved on more than
// `kDhcpLeaseSeconds` times, however fast or slow the clock is read.
Status RunExchange(Dhcp4Protocol& dhcp) {
  volatile bool done = false;
  auto completion = Event::Notify(Tpl::Callback, [&done] { done = true; });
  if (!completion) {
    DebugPrint("Cable_Init create event fail -%r!", completion.status());
    return completion.status();
  }
  if (const Status status = dhcp.Start(&dhcp, completion->get()); Failed(status)) {
    DebugPrint("Cable_Init start fail -%r!", status);
    return status;
  }
  Time time{};
  (void)gRuntime->GetTime(&time, nullptr);
  uint8_t lastSecond = time.second;
  unsigned changes = 0;
  while (!done) {
    (void)gRuntime->GetTime(&time, nullptr);
    if (time.second != lastSecond) {
      lastSecond = time.second;
      if (++changes > kDhcpLeaseSeconds) {
        DebugPrint("Cable_Init timeout fail -%r!", EFI_TIMEOUT);
        (void)dhcp.Stop(&dhcp);
        return EFI_TIMEOUT;
      }
    }
    Stall(kClockReadInterval);
  }
  return EFI_SUCCESS;
}

void LogAddress(const Ipv4Bytes& address) {
  DebugPrint("    %d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

}  // namespace

Result<IpConfiguration> CableStart(Handle nic, Handle agent) {
  if (nic == nullptr || agent == nullptr) {
    DebugWrite("Cable_Init invalid parameters!\n");
    return EFI_INVALID_PARAMETER;
  }
  Dhcp4Child child(nic, agent);
  TRY(child.Open());
  Dhcp4Protocol& dhcp = child.dhcp();
  Dhcp4ModeData mode{};
  TRY(dhcp.GetModeData(&dhcp, &mode));
  if (mode.state == Dhcp4State::Bound) {
    DebugWrite("Cable_Init DHCP already complete!\n");
  } else {
    TRY(Configure(dhcp, mode));
    TRY(RunExchange(dhcp));
    mode = {};
    TRY(dhcp.GetModeData(&dhcp, &mode));
  }
  // An exchange can end without a lease (the server said no); that is no address to configure the links with.
  if (mode.state != Dhcp4State::Bound) {
    DebugPrint("Cable_Init no lease, state %d", static_cast<int>(mode.state));
    return EFI_NO_MAPPING;
  }
  IpConfiguration config;
  BytesCopy(config.station, mode.clientAddress);
  BytesCopy(config.subnetMask, mode.subnetMask);
  Ipv4Address router;
  BytesCopy(router, mode.routerAddress);
  config.routes.push_back({.subnet = kAnyAddress, .mask = kAnyAddress, .gateway = router});
  DebugWrite("Cable_Init start success:\n");
  LogAddress(mode.clientAddress);
  LogAddress(mode.subnetMask);
  LogAddress(mode.routerAddress);
  return config;
}

IpConfiguration FixedIpConfiguration(Ipv4Address station, Ipv4Address subnetMask, Ipv4Address gateway) {
  IpConfiguration config{.station = station, .subnetMask = subnetMask, .routes = {}};
  if (gateway != kAnyAddress) config.routes.push_back({.subnet = kAnyAddress, .mask = kAnyAddress, .gateway = gateway});
  return config;
}
