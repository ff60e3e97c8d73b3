#include "board/network/ip4_config_layer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/ip4_config.h"

// One NIC's older protocol. A member finds its NIC through the record that the caller calls it with.
class NicIp4Config {
 public:
  NicIp4Config(Handle nic, Ip4Config2Protocol& config2)
      : record_{.protocol = {.Start = StartMember, .Stop = StopMember, .GetData = GetDataMember}, .owner = this},
        nic_(nic),
        config2_(config2) {}
  NicIp4Config(const NicIp4Config&) = delete;
  ~NicIp4Config() {
    Stop();
    installed_.Uninstall();
  }

  Handle nic() const { return nic_; }
  Status Install() {
    auto installed = InstalledProtocol::Install(record_.protocol, nic_);
    if (!installed) return installed.status();
    installed_ = *std::move(installed);
    return EFI_SUCCESS;
  }

 private:
  // The installed interface, and behind it the NIC that answers it.
  struct Record {
    Ip4ConfigProtocol protocol;
    NicIp4Config* owner;
  };
  static_assert(std::is_standard_layout_v<Record> && offsetof(Record, protocol) == 0);

  static NicIp4Config& Of(Ip4ConfigProtocol* self) { return *reinterpret_cast<Record*>(self)->owner; }
  static Status EFIAPI StartMember(Ip4ConfigProtocol* self, EventHandle done, EventHandle reconfigured) {
    if (self == nullptr || done == nullptr) return EFI_INVALID_PARAMETER;
    return Of(self).Start(done, reconfigured);
  }
  static Status EFIAPI StopMember(Ip4ConfigProtocol* self) {
    if (self == nullptr) return EFI_INVALID_PARAMETER;
    return Of(self).Stop();
  }
  static Status EFIAPI GetDataMember(Ip4ConfigProtocol* self, size_t* size, Ip4IpConfigData* data) {
    if (self == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;
    return Of(self).GetData(*size, data);
  }

  Status Start(EventHandle done, EventHandle reconfigured);
  Status Stop();
  Status GetData(size_t& size, Ip4IpConfigData* data);
  // The interface's record as the stack has it now, with its route table behind it.
  Result<std::vector<uint8_t>> InterfaceInfo();
  void InterfaceChanged();

  Record record_;
  Handle nic_;
  Ip4Config2Protocol& config2_;
  InstalledProtocol installed_;
  bool started_ = false;
  bool configured_ = false;
  EventHandle done_ = nullptr;
  EventHandle reconfigured_ = nullptr;
  Event changed_;
};

namespace {

bool HasAddress(const Ip4Config2InterfaceInfo& info) {
  return std::any_of(std::begin(info.stationAddress), std::end(info.stationAddress), [](uint8_t b) { return b != 0; });
}

}  // namespace

Result<std::vector<uint8_t>> NicIp4Config::InterfaceInfo() {
  size_t size = 0;
  Status status = config2_.GetData(&config2_, Ip4Config2DataType::InterfaceInfo, &size, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL) return Failed(status) ? status : EFI_PROTOCOL_ERROR;
  if (size < sizeof(Ip4Config2InterfaceInfo)) return EFI_PROTOCOL_ERROR;
  std::vector<uint8_t> buffer(size);
  TRY(config2_.GetData(&config2_, Ip4Config2DataType::InterfaceInfo, &size, buffer.data()));
  return buffer;
}

Status NicIp4Config::Start(EventHandle done, EventHandle reconfigured) {
  if (started_) return EFI_ALREADY_STARTED;
  auto changed = Event::Notify(Tpl::Callback, [this] { InterfaceChanged(); });
  if (!changed) return changed.status();
  TRY(config2_.RegisterDataNotify(&config2_, Ip4Config2DataType::InterfaceInfo, changed->get()));
  changed_ = *std::move(changed);
  started_ = true;
  configured_ = false;
  done_ = done;
  reconfigured_ = reconfigured;
  // An interface that has its address already is configured at once.
  InterfaceChanged();
  return EFI_SUCCESS;
}

void NicIp4Config::InterfaceChanged() {
  const auto buffer = InterfaceInfo();
  if (!buffer) return;
  Ip4Config2InterfaceInfo info;
  memcpy(&info, buffer->data(), sizeof info);
  if (!HasAddress(info)) return;
  if (!configured_) {
    configured_ = true;
    gBoot->SignalEvent(done_);
  } else if (reconfigured_ != nullptr) {
    gBoot->SignalEvent(reconfigured_);
  }
}

Status NicIp4Config::Stop() {
  if (!started_) return EFI_NOT_STARTED;
  (void)config2_.UnregisterDataNotify(&config2_, Ip4Config2DataType::InterfaceInfo, changed_.get());
  changed_.Close();
  started_ = configured_ = false;
  done_ = reconfigured_ = nullptr;
  return EFI_SUCCESS;
}

// The caller's buffer takes the record and, right behind it, the route table that the record points at.
Status NicIp4Config::GetData(size_t& size, Ip4IpConfigData* data) {
  if (!started_) return EFI_NOT_STARTED;
  const auto buffer = InterfaceInfo();
  if (!buffer) return EFI_NOT_READY;
  Ip4Config2InterfaceInfo info;
  memcpy(&info, buffer->data(), sizeof info);
  if (!HasAddress(info)) return EFI_NOT_READY;
  const size_t routeBytes = size_t{info.routeTableSize} * sizeof(Ip4RouteEntry);
  if (buffer->size() - sizeof info < routeBytes) return EFI_PROTOCOL_ERROR;
  const size_t needed = sizeof(Ip4IpConfigData) + routeBytes;
  if (size < needed || data == nullptr) {
    size = needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  size = needed;
  auto* routes = reinterpret_cast<Ip4RouteEntry*>(reinterpret_cast<uint8_t*>(data) + sizeof(Ip4IpConfigData));
  memcpy(routes, buffer->data() + sizeof info, routeBytes);
  memcpy(data->stationAddress, info.stationAddress, sizeof data->stationAddress);
  memcpy(data->subnetMask, info.subnetMask, sizeof data->subnetMask);
  data->routeTableSize = info.routeTableSize;
  data->routeTable = info.routeTableSize ? routes : nullptr;
  return EFI_SUCCESS;
}

Result<std::unique_ptr<Ip4ConfigLayer>> Ip4ConfigLayer::Start() {
  auto layer = std::make_unique<Ip4ConfigLayer>();
  layer->nicArrived_ = TRY(
      Event::OnProtocol(Ip4Config2Protocol::kGuid, Tpl::Callback, [layer = layer.get()] { layer->ServeNewNics(); }));
  layer->ServeNewNics();
  return layer;
}

Ip4ConfigLayer::~Ip4ConfigLayer() = default;

void Ip4ConfigLayer::ServeNewNics() {
  for (const Handle handle : HandlesWith(Ip4Config2Protocol::kGuid)) {
    const bool known = std::any_of(nics_.begin(), nics_.end(), [&](const auto& nic) { return nic->nic() == handle; });
    if (known || ProtocolOn<Ip4ConfigProtocol>(handle) != nullptr) continue;
    auto* config2 = ProtocolOn<Ip4Config2Protocol>(handle);
    if (!config2) continue;
    auto nic = std::make_unique<NicIp4Config>(handle, *config2);
    if (const Status status = nic->Install(); Failed(status)) {
      DebugPrint("IPv4 configuration: a NIC refused the older protocol: %r", status);
      continue;
    }
    nics_.push_back(std::move(nic));
    DebugPrint("IPv4 configuration: serving a NIC");
  }
}
