#include "update/internet/internet_update.h"

#include <algorithm>

#include "engine/post/post_variables.h"
#include "protocols/post_manager.h"
#include "protocols/setup_variables.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "update/net/net_settings.h"
#include "update/net/pppoe_protocol.h"

namespace {

// Byte 0 is 1 while the firmware's network stack is enabled.
constexpr Variable kNetworkStackVariable{u"NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid};
constexpr size_t kNetworkStackSize = 8;
constexpr uint8_t kNetworkStackOn = 1;
// The platform's network items in its Setup variable: the stack's mode, which 6 sets to "enabled with its boot
// support", and the switch that, at 1, keeps the network off.
constexpr size_t kSetupNetworkMode = 450;
constexpr uint8_t kNetworkModeEnabled = 6;
constexpr size_t kSetupNetworkOff = 444;
constexpr uint8_t kNetworkOffSet = 1;
constexpr uint8_t kEnterUpdateNextStart = 1;

// Missing or 1: the upload server and its private folder; anything else the download server.
constexpr Variable kFtmActiveVariable{u"FTMActiveFlag", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid};
constexpr uint8_t kFtmActive = 1;

// The older IPv4 configuration interface, whose handles are the NICs that take a fixed address.
constexpr Guid kIp4ConfigProtocolGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;

constexpr std::string_view kIndexRoot = "/pub/ORBA/mb/idx";
constexpr std::string_view kPrivateFolder = "/QS7/private/";
constexpr std::string_view kPublicFolder = "/Z2/";
constexpr std::string_view kIndexSuffix = ".idx";

// The server path of the image: 99 characters at most.
constexpr size_t kLatestFileLimit = 99;
// A PPPoE account or password is cut to what the account record holds.
constexpr size_t kLoginLimit = kPppoeLoginFieldSize - 1;

constexpr Ipv4Address kHostMask = {255, 255, 255, 255};
constexpr Duration kProgressPeriod = Milliseconds(100);
constexpr uint64_t kPercent = 100;
// The name lookup is tried again this many times when it times out, against the fallback server.
constexpr uint32_t kDnsRetryLimit = 2;

constexpr InetPanel kOtherPanels[] = {InetPanel::Pppoe, InetPanel::FixedAddress, InetPanel::Note, InetPanel::Failure};

void CopyAddress(const Ipv4Address& from, NetIpv4& to) { std::copy(from.begin(), from.end(), to); }
Ipv4Address AddressOf(const NetIpv4& from) {
  Ipv4Address address;
  std::copy_n(from, address.size(), address.begin());
  return address;
}

// A `DeviceHandle` member's answer, owned.
struct HandleList {
  size_t count = 0;
  PoolPtr<Handle> handles;
};

std::vector<Handle> Listed(size_t count, Handle* handles) {
  HandleList list{count, PoolPtr<Handle>(handles)};
  return handles == nullptr ? std::vector<Handle>{} : std::vector<Handle>(handles, handles + count);
}

template <typename Record>
Result<std::vector<Handle>> DeviceHandles(Record* record, Status(EFIAPI* member)(Record*, size_t*, Handle**)) {
  size_t count = 0;
  Handle* handles = nullptr;
  const Status status = member(record, &count, &handles);
  std::vector<Handle> list = Listed(count, handles);
  if (Failed(status)) return status;
  if (list.empty()) return EFI_NOT_FOUND;
  return list;
}

void CopyLogin(const std::u16string& text, char (&field)[kPppoeLoginFieldSize], uint8_t& length) {
  const size_t count = std::min(text.size(), kLoginLimit);
  for (size_t i = 0; i < count; ++i) field[i] = static_cast<char>(text[i] & 0xFF);
  field[count] = '\0';
  length = static_cast<uint8_t>(count);
}

bool FtmActive() {
  const auto flag = kFtmActiveVariable.ReadAs<uint8_t>();
  return !flag || *flag == kFtmActive;
}

}  // namespace

InetServerSettings InetDefaultServerSettings() {
  return {.uploadHost = net_settings::kUpdateHostName,
          .downloadHost = net_settings::kUpdateHostName,
          .boardModel = "Kestrelon",
          .fallbackDnsServer = net_settings::kFallbackDnsServer};
}

// The interfaces as the flow opened them on its handle.
struct InternetUpdate::Opened {
  NetDnsProtocol* dns = nullptr;
  NetHttpProtocol* http = nullptr;
  NetPppoeProtocol* pppoe = nullptr;
  NetCableProtocol* cable = nullptr;
  NetDownloadProtocol* download = nullptr;
};

InternetUpdate::InternetUpdate(InternetUpdateNeeds& needs, InetPopupView& popup, InetServerSettings settings)
    : needs_(needs), popup_(popup), settings_(settings) {}

InternetUpdate::~InternetUpdate() = default;

bool InternetUpdate::InetUpdateEnableNetworkStack() {
  uint32_t stackAttributes = kVariableNvBootRuntime;
  uint32_t setupAttributes = kVariableNvBootRuntime;
  auto stack = kNetworkStackVariable.ReadAs<std::array<uint8_t, kNetworkStackSize>>(&stackAttributes);
  auto setup = kPlatformSetupVariable.ReadAs<std::array<uint8_t, kPlatformSetupSize>>(&setupAttributes);
  if (!stack) stack = std::array<uint8_t, kNetworkStackSize>{};
  if (setup && (*stack)[0] == kNetworkStackOn &&
      ((*setup)[kSetupNetworkMode] == kNetworkModeEnabled || (*setup)[kSetupNetworkOff] != kNetworkOffSet)) {
    return true;
  }
  DebugPrint("Internet update: the network stack is off; asking to enable it");
  if (!needs_.ConfirmNetworkStackEnable()) return false;
  // Without the platform's settings there is nothing to turn the network on in.
  if (!setup) {
    DebugPrint("Internet update: the Setup variable cannot be read: %r", setup.status());
    needs_.ShowNetworkStackFailed();
    return false;
  }
  (*stack)[0] = kNetworkStackOn;
  (*setup)[kSetupNetworkMode] = kNetworkModeEnabled;
  for (const Status status :
       {kNetworkStackVariable.WriteAs(stackAttributes, *stack), kPlatformSetupVariable.WriteAs(setupAttributes, *setup),
        EnterBriskUpdateVariable().WriteAs(kVariableNvBoot, kEnterUpdateNextStart)}) {
    if (Failed(status)) {
      DebugPrint("Internet update: enabling the network failed: %r", status);
      needs_.ShowNetworkStackFailed();
      return false;
    }
  }
  gRuntime->ResetSystem(ResetType::Cold, EFI_SUCCESS, 0, nullptr);
  // A reset that returns leaves the machine as it was: the stack is not usable yet.
  DebugPrint("Internet update: the reset returned");
  needs_.ShowNetworkStackFailed();
  return false;
}

void InternetUpdate::InetUpdateSelectServer() {
  if (!InetUpdateEnableNetworkStack()) return;
  serverHost_ = std::string(FtmActive() ? settings_.uploadHost : settings_.downloadHost);
  account_.clear();
  password_.clear();
  if (const Status status = popup_.Build(account_, password_, octets_); Failed(status)) {
    DebugPrint("Internet update: the network popup cannot be built: %r", status);
    return;
  }
  ShowPopupAfresh();
  if (connected_) InetUpdateCheckIndex();
}

const char* InetPanelName(InetPanel panel) {
  switch (panel) {
    case InetPanel::ConnectionType: return "connection type";
    case InetPanel::Pppoe: return "PPPoE";
    case InetPanel::FixedAddress: return "fixed address";
    case InetPanel::Note: return "note";
    case InetPanel::Failure: return "failure";
  }
  return "unknown";
}

namespace {

const char* ConnectionName(InetConnection type) {
  switch (type) {
    case InetConnection::Dhcp: return "DHCP";
    case InetConnection::Pppoe: return "PPPoE";
    case InetConnection::Fixed: return "fixed address";
    case InetConnection::None: return "none";
  }
  return "unknown";
}

}  // namespace

void InternetUpdate::ShowPopupAfresh() {
  typeChoice_ = InetConnection::None;
  popup_.ShowPopup();
  DebugPrint("Internet update: the network popup is up");
  for (const InetPanel panel : kOtherPanels) popup_.HidePanel(panel);
  currentPanel_ = InetPanel::ConnectionType;
}

void InternetUpdate::ShowPanel(InetPanel panel, InetFocus focus) {
  DebugPrint("Internet update: the %a panel shows", InetPanelName(panel));
  popup_.ShowPanel(panel, focus, currentPanel_);
  currentPanel_ = panel;
}

void InternetUpdate::TypeButton(InetConnection type) {
  if (typeChoice_ != type) {
    typeChoice_ = type;
    DebugPrint("Internet update: %a is selected", ConnectionName(type));
    return;
  }
  typeChoice_ = InetConnection::None;
  connectionType_ = type;
  switch (type) {
    case InetConnection::Dhcp: return ConnectAndCheck();
    case InetConnection::Pppoe: return ShowPanel(InetPanel::Pppoe, InetFocus::AccountBox);
    case InetConnection::Fixed: return ShowPanel(InetPanel::FixedAddress, InetFocus::FirstOctetBox);
    case InetConnection::None: return;
  }
}

void InternetUpdate::InetTypeEnterKey() {
  if (typeChoice_ != InetConnection::None) TypeButton(typeChoice_);
}

void InternetUpdate::InetBackButton() { ShowPanel(InetPanel::ConnectionType, InetFocus::DhcpButton); }

void InternetUpdate::InetFailureOkButton() {
  currentPanel_ = InetPanel::ConnectionType;
  popup_.ShowWorkPage();
}

void InternetUpdate::InetCancelButton() { popup_.ShowWorkPage(); }

Status InternetUpdate::ConnectAndCheckStatus() {
  if (const Status status = NetInstallProtocols(); Failed(status)) {
    InetUpdateShowFailure(InetFailure::Link);
    return status;
  }
  const Status status = InetUpdateConnect();
  if (!Failed(status)) InetUpdateCheckIndex();
  return status;
}

void InternetUpdate::ConnectAndCheck() { (void)ConnectAndCheckStatus(); }

Status InternetUpdate::InetUpdateCheckIp4Config() {
  switch (connectionType_) {
    case InetConnection::Pppoe: popup_.CommitEdits(InetPanel::Pppoe); return ConnectAndCheckStatus();
    case InetConnection::Fixed: return ConnectFixed();
    case InetConnection::Dhcp:
    case InetConnection::None: return EFI_SUCCESS;
  }
  return EFI_SUCCESS;
}

Status InternetUpdate::ConnectFixed() {
  popup_.CommitEdits(InetPanel::FixedAddress);
  if (const Status status = NetInstallProtocols(); Failed(status)) {
    InetUpdateShowFailure(InetFailure::Link);
    return status;
  }
  size_t count = 0;
  PoolPtr<Handle> handles;
  if (const Status status = gBoot->LocateHandleBuffer(LocateSearchType::ByProtocol, &kIp4ConfigProtocolGuid, nullptr,
                                                      &count, Out(handles));
      Failed(status)) {
    DebugPrint("Locate Handle Buffer support Ip4 Config = %r", status);
    return status;
  }
  handles.reset();
  nicIndex_ = 0;
  Status status = InetUpdateConnect();
  if (Failed(status) && count == 2) {
    nicIndex_ = 1;
    status = InetUpdateConnect();
  }
  if (Failed(status)) {
    InetUpdateShowFailure(InetFailure::Link);
  } else {
    InetUpdateCheckIndex();
  }
  return status;
}

Status InternetUpdate::NetInstallProtocols() {
  if (opened_) return EFI_SUCCESS;
  const InternetUpdateNeeds::NetClient client = needs_.NetClientRecords();
  if (handle_ == nullptr) {
    TRY(gBoot->InstallMultipleProtocolInterfaces(
        &handle_, &NetDnsProtocol::kGuid, client.dns, &NetHttpProtocol::kGuid, client.http, &NetPppoeProtocol::kGuid,
        client.pppoe, &NetCableProtocol::kGuid, client.cable, &NetDownloadProtocol::kGuid, client.download, nullptr));
  }
  const Handle image = needs_.ImageHandle();
  client.dns->imageHandle = client.http->imageHandle = client.pppoe->imageHandle = image;
  client.cable->imageHandle = image;
  client.dns->handle = client.http->handle = client.pppoe->handle = handle_;
  addresses_ = client.addresses;
  auto opened = std::make_unique<Opened>();
  const auto open = [&](const Guid& guid, auto*& interface) {
    void* found = nullptr;
    const Status status = gBoot->OpenProtocol(handle_, &guid, &found, image, handle_, kOpenByDriver);
    // Opened by us before: the interface is ours already.
    if (Failed(status) && status != EFI_ALREADY_STARTED) return status;
    interface = static_cast<std::remove_reference_t<decltype(interface)>>(found);
    return interface == nullptr ? EFI_NOT_FOUND : EFI_SUCCESS;
  };
  Status status = EFI_SUCCESS;
  for (const Status step : {open(NetDnsProtocol::kGuid, opened->dns), open(NetHttpProtocol::kGuid, opened->http),
                            open(NetPppoeProtocol::kGuid, opened->pppoe), open(NetCableProtocol::kGuid, opened->cable),
                            open(NetDownloadProtocol::kGuid, opened->download)}) {
    if (Failed(step)) status = step;
  }
  if (Failed(status)) {
    DebugPrint("Internet update: opening the network client failed: %r", status);
    return status;
  }
  opened_ = std::move(opened);
  return EFI_SUCCESS;
}

Handle InternetUpdate::NicAt(const std::vector<Handle>& handles) const {
  return nicIndex_ < handles.size() ? handles[nicIndex_] : handles.front();
}

Status InternetUpdate::FailWith(InetFailure kind, Status status) {
  InetUpdateShowFailure(kind);
  return status;
}

Status InternetUpdate::StartDhcp() {
  NetCableProtocol* cable = opened_->cable;
  auto handles = DeviceHandles(cable, cable->DeviceHandle);
  if (!handles) return FailWith(InetFailure::Link, handles.status());
  cableHandles_ = std::move(*handles);
  nicIndex_ = 0;
  Status status = cable->Start(cable, cableHandles_[0], &ipConfig_);
  if (Failed(status) && cableHandles_.size() == 2) {
    nicIndex_ = 1;
    status = cable->Start(cable, cableHandles_[1], &ipConfig_);
  }
  if (Failed(status)) return FailWith(InetFailure::Link, status);
  return EFI_SUCCESS;
}

void InternetUpdate::StopPppoe() {
  if (session_ == nullptr) return;
  NetPppoeProtocol* pppoe = opened_->pppoe;
  if (const Status status = pppoe->PPPOE_Stop(pppoe, session_); Failed(status)) {
    DebugPrint("Internet update: stopping PPPoE: %r", status);
  }
  needs_.NetClientRecords().pppoeEnd(session_);
  session_ = nullptr;
  configData_.reset();
}

Status InternetUpdate::StartPppoeOn(Handle nic, bool lastTry, InetFailure& failure) {
  NetPppoeProtocol* pppoe = opened_->pppoe;
  configData_ = std::make_unique<NetPppoeConfigData>();
  CopyLogin(account_, configData_->loginName, configData_->loginNameLength);
  CopyLogin(password_, configData_->loginPassword, configData_->loginPasswordLength);
  failure = InetFailure::Link;
  TRY(pppoe->PPPOEInit(pppoe, nic, &session_, configData_.get()));
  // From here on the client's discovery timer runs until it is stopped, whichever way this attempt ends.
  Status status = pppoe->Discovery(pppoe, session_);
  if (Failed(status)) {
    failure = lastTry ? InetFailure::Connection : InetFailure::Link;
  } else {
    NetIpv4 local{}, dns{};
    status = pppoe->Session(pppoe, session_, &local, &dns);
    failure = InetFailure::Connection;
    pppIp_ = AddressOf(local);
    dnsIp_ = AddressOf(dns);
  }
  if (Failed(status)) StopPppoe();
  return status;
}

Status InternetUpdate::StartPppoe() {
  NetPppoeProtocol* pppoe = opened_->pppoe;
  auto handles = DeviceHandles(pppoe, pppoe->DeviceHandle);
  if (!handles) return FailWith(InetFailure::Link, handles.status());
  pppoeHandles_ = std::move(*handles);
  const bool two = pppoeHandles_.size() == 2;
  nicIndex_ = 0;
  InetFailure failure = InetFailure::Link;
  Status status = StartPppoeOn(pppoeHandles_[0], false, failure);
  if (Failed(status) && two) {
    nicIndex_ = 1;
    status = StartPppoeOn(pppoeHandles_[1], true, failure);
  }
  if (Failed(status)) return FailWith(failure, status);
  return EFI_SUCCESS;
}

Status InternetUpdate::SetFixedAddress() {
  NetHttpProtocol* http = opened_->http;
  Ipv4Address* const targets[kInetAddressCount] = {&stationIp_, &subnetMask_, &gateway_, &dnsIp_};
  for (size_t address = 0; address < kInetAddressCount; ++address) {
    const uint16_t* octet = &octets_[address * 4];
    const String text = StrFormat(u"%d.%d.%d.%d", octet[0], octet[1], octet[2], octet[3]);
    NetIpv4 value{};
    TRY(http->HTTP_StrToIpv4(text.c_str(), &value));
    *targets[address] = AddressOf(value);
  }
  return EFI_SUCCESS;
}

Status InternetUpdate::InetUpdateConnect() {
  if (!opened_) return EFI_NOT_READY;
  switch (connectionType_) {
    case InetConnection::Dhcp:
      TRY(StartDhcp());
      addresses_->dnsServer = settings_.fallbackDnsServer;
      addresses_->station = AddressOf(ipConfig_.stationAddress);
      subnetMask_ = AddressOf(ipConfig_.subnetMask);
      break;
    case InetConnection::Pppoe:
      TRY(StartPppoe());
      addresses_->dnsServer = dnsIp_;
      addresses_->station = pppIp_;
      subnetMask_ = kHostMask;
      break;
    case InetConnection::Fixed:
      TRY(SetFixedAddress());
      addresses_->dnsServer = dnsIp_;
      fixedRoute_ = {};
      CopyAddress(gateway_, fixedRoute_.gatewayAddress);
      CopyAddress(stationIp_, ipConfig_.stationAddress);
      CopyAddress(subnetMask_, ipConfig_.subnetMask);
      ipConfig_.routeTableSize = 1;
      ipConfig_.routeTable = &fixedRoute_;
      addresses_->station = stationIp_;
      break;
    case InetConnection::None: return EFI_NOT_READY;
  }
  TRY(ResolveServer());
  return ConnectServer();
}

Status InternetUpdate::ResolveServer() {
  NetDnsProtocol* dns = opened_->dns;
  auto handles = DeviceHandles(dns, dns->DNSDeviceHandle);
  if (!handles) return FailWith(InetFailure::Connection, handles.status());
  dnsHandles_ = std::move(*handles);
  const Handle nic = NicAt(dnsHandles_);
  NetIpConfig* const config = connectionType_ == InetConnection::Pppoe ? nullptr : &ipConfig_;
  NetIpv4 mask{};
  CopyAddress(subnetMask_, mask);
  dnsRetries_ = 0;
  for (;;) {
    Status status = dns->DNSInit(dns, &dnsInstance_, &mask);
    if (!Failed(status)) status = dns->DNSConnect(dns, nic, config, dnsInstance_);
    if (Failed(status)) return FailWith(InetFailure::Connection, status);
    status = dns->GetIPbyName(dns, dnsInstance_, serverHost_.c_str());
    if (status == EFI_SUCCESS) return EFI_SUCCESS;
    if (status == EFI_TIMEOUT && dnsRetries_ < kDnsRetryLimit) {
      ++dnsRetries_;
      addresses_->dnsServer = settings_.fallbackDnsServer;
      continue;
    }
    // A refused reply took no address: it fails like any other lookup.
    if (!Failed(status)) status = EFI_NOT_FOUND;
    // The fixed address's "OK" tries the second device before it shows the failure.
    if (connectionType_ == InetConnection::Fixed) return status;
    return FailWith(InetFailure::Connection, status);
  }
}

Status InternetUpdate::ConnectServer() {
  NetHttpProtocol* http = opened_->http;
  auto handles = DeviceHandles(http, http->DeviceHandle);
  if (!handles) return FailWith(InetFailure::Connection, handles.status());
  httpHandles_ = std::move(*handles);
  const Handle nic = NicAt(httpHandles_);
  if (connectionType_ == InetConnection::Dhcp) {
    stationIp_ = AddressOf(ipConfig_.stationAddress);
    subnetMask_ = AddressOf(ipConfig_.subnetMask);
  } else if (connectionType_ == InetConnection::Pppoe) {
    stationIp_ = pppIp_;
    subnetMask_ = kHostMask;
  }
  NetIpv4 station{}, mask{};
  CopyAddress(stationIp_, station);
  CopyAddress(subnetMask_, mask);
  NetIpConfig* const config = connectionType_ == InetConnection::Pppoe ? nullptr : &ipConfig_;
  Status status = http->HTTPInit(http, &httpInstance_, &station, &mask);
  if (!Failed(status)) status = http->HTTPConnect(http, nic, config, httpInstance_);
  if (Failed(status)) return FailWith(InetFailure::Connection, status);
  http->httpInstance = httpInstance_;
  opened_->download->httpInstance = httpInstance_;
  linkUsed_ = false;
  connected_ = true;
  connectedType_ = connectionType_;
  return status;
}

Status InternetUpdate::FreshConnection() {
  // A server may close the connection after each response: every request after the first connects anew.
  if (!linkUsed_) {
    linkUsed_ = true;
    return EFI_SUCCESS;
  }
  NetHttpProtocol* http = opened_->http;
  if (httpHandles_.empty()) return EFI_NOT_READY;
  NetIpConfig* const config = connectedType_ == InetConnection::Pppoe ? nullptr : &ipConfig_;
  return http->HTTPConnect(http, NicAt(httpHandles_), config, httpInstance_);
}

void InternetUpdate::LinkDown() {
  const InetConnection type = connected_ ? connectedType_ : connectionType_;
  if (opened_ && type == InetConnection::Dhcp) {
    NetCableProtocol* cable = opened_->cable;
    if (const Status status = cable->Stop(cable); Failed(status)) {
      DebugPrint("Internet update: stopping the lease: %r", status);
    }
  }
  if (opened_ && type == InetConnection::Pppoe) StopPppoe();
  cableHandles_.clear();
  pppoeHandles_.clear();
  dnsHandles_.clear();
  httpHandles_.clear();
  if (connected_) {
    needs_.SetInternetButtonOnline(false);
    connected_ = false;
  }
}

void InternetUpdate::InetUpdateLeave() {
  if (session_ == nullptr) return;
  DebugPrint("Internet update: the utility is left; the PPPoE session ends");
  if (connected_ && connectedType_ == InetConnection::Pppoe) LinkDown();
  StopPppoe();
}

void InternetUpdate::InetUpdateShowFailure(InetFailure kind) {
  StringId headline = Str::InetConnectionFailed;
  StringId explanation = Str::InetCheckNetwork;
  if (kind == InetFailure::IndexFetch || kind == InetFailure::Download) {
    headline = Str::InetFileNotFound;
    explanation = Str::InetServerConnectionFailed;
  }
  if (kind == InetFailure::Connection || kind == InetFailure::IndexFetch || kind == InetFailure::Download) LinkDown();
  if (kind == InetFailure::UpToDate) {
    headline = Str::InetUpToDateSmile;
    explanation = Str::InetAlreadyUpToDate;
  }
  popup_.SetFailureText(headline, explanation);
  currentPanel_ = InetPanel::ConnectionType;
  popup_.ShowWorkPage();
  ShowPopupAfresh();
  ShowPanel(InetPanel::Failure, InetFocus::FailureOk);
}

void InternetUpdate::InetUpdateCheckIndex() {
  if (!opened_ || httpInstance_ == nullptr) return InetUpdateShowFailure(InetFailure::IndexFetch);
  const bool ftmActive = FtmActive();
  const std::string path = std::string(kIndexRoot) + std::string(ftmActive ? kPrivateFolder : kPublicFolder) +
                           std::string(settings_.boardModel) + std::string(kIndexSuffix);
  NetHttpProtocol* http = opened_->http;
  Status status = FreshConnection();
  if (!Failed(status)) status = http->GET_Idx(http, httpInstance_, serverHost_.c_str(), path.c_str());
  if (Failed(status)) {
    DebugPrint("Internet update: the index failed: %r", status);
    return InetUpdateShowFailure(InetFailure::IndexFetch);
  }
  needs_.SetInternetButtonOnline(true);
  const UpdateIndexEntry* newest = httpInstance_->index.Newest();
  // An index that names no image offers nothing to fetch.
  if (newest == nullptr) return InetUpdateShowFailure(InetFailure::IndexFetch);
  if (newest->version <= needs_.RunningFirmwareVersion()) return InetUpdateShowFailure(InetFailure::UpToDate);
  String file = newest->romPath + u"/" + newest->name;
  if (file.size() > kLatestFileLimit) {
    DebugPrint("Internet update: the index's path is too long");
    return InetUpdateShowFailure(InetFailure::IndexFetch);
  }
  latestFile_ = std::move(file);
  popup_.SetLatestFileName(newest->name);
  currentPanel_ = InetPanel::ConnectionType;
  popup_.ShowWorkPage();
  ShowPopupAfresh();
  ShowPanel(InetPanel::Note, InetFocus::NoteOk);
  popup_.ShowDownloadingLine(false);
}

void InternetUpdate::InetUpdateDownloadAndFlash() {
  if (!opened_ || latestFile_.empty()) return;
  popup_.ShowDownloadingLine(true);
  needs_.ModalPass();
  std::string path;
  for (const char16_t unit : latestFile_) path += unit == u'\\' ? '/' : static_cast<char>(unit & 0xFF);
  NetDownloadProtocol* download = opened_->download;
  void* rom = nullptr;
  uint64_t romSize = 0;
  (void)InetDownloadProgressBox(true);
  Status fetched = FreshConnection();
  if (!Failed(fetched)) {
    fetched = download->Download_File(download, serverHost_.c_str(), path.c_str(), true, true, &rom, &romSize);
  }
  (void)InetDownloadProgressBox(false);
  if (Failed(fetched) || rom == nullptr) {
    DebugPrint("Internet update: the download failed: %r", fetched);
    return InetUpdateShowFailure(InetFailure::Download);
  }
  const Status flashed = needs_.FlashCheckAndWrite(Bytes(static_cast<const uint8_t*>(rom), romSize),
                                                   needs_.Text(Str::InetDownloadSuccessful));
  // Nothing was written: back to the update page, with the link kept for another try.
  DebugPrint("Internet update: the downloaded image was not flashed: %r", flashed);
  popup_.ShowWorkPage();
}

Status InternetUpdate::InetDownloadProgressBox(bool open) {
  if (progress_ && !open) {
    progress_->timer.Close();
    PostManagerProtocol* post = LocateProtocol<PostManagerProtocol>();
    if (post != nullptr) {
      const String title = needs_.Text(Str::InetProgressTitle);
      const String message = needs_.Text(Str::InetProgressMessage);
      BoxKeyRecord key{};
      (void)post->PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Close), title.c_str(), message.c_str(),
                                  nullptr, 0, &progress_->box, &key);
    }
    progress_.reset();
    return EFI_SUCCESS;
  }
  if (progress_ || !open) return EFI_INVALID_PARAMETER;
  PostManagerProtocol* post = LocateProtocol<PostManagerProtocol>();
  if (post == nullptr) return EFI_NOT_FOUND;
  progress_.emplace();
  progress_->title = needs_.Text(Str::InetProgressTitle);
  progress_->message = needs_.Text(Str::InetProgressMessage);
  BoxKeyRecord key{};
  if (const Status status =
          post->PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Open), progress_->title.c_str(),
                                progress_->message.c_str(), nullptr, 0, &progress_->box, &key);
      Failed(status)) {
    progress_.reset();
    return status;
  }
  auto timer = Event::Timer(Tpl::Callback, [this] { ProgressTick(); });
  if (!timer) return timer.status();
  progress_->timer = std::move(*timer);
  return progress_->timer.StartPeriodic(kProgressPeriod);
}

void InternetUpdate::ProgressTick() {
  if (!progress_ || !opened_) return;
  NetDownloadProtocol* download = opened_->download;
  if (download->Download_GetProgress != nullptr) {
    uint64_t total = 0, received = 0;
    if (!Failed(download->Download_GetProgress(download, &total, &received)) && total != 0) {
      progress_->percentage = std::min(received, total) * kPercent / total;
    }
  }
  PostManagerProtocol* post = LocateProtocol<PostManagerProtocol>();
  if (post == nullptr) return;
  BoxKeyRecord key{};
  (void)post->PostProgressBox(static_cast<uint8_t>(ProgressBoxOperation::Update), progress_->title.c_str(),
                              progress_->message.c_str(), nullptr, progress_->percentage, &progress_->box, &key);
}
