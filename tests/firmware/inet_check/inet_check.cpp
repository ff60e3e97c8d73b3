// Runs the Internet update's flow over the board's NIC against the machine tests' peer guest, pressing the popup's
// buttons as a user would: DHCP twice (or PPPoE, or a fixed address), then the note's OK. The popup and the flash are
// stand-ins that log what the flow asked of them; the flash's stand-in logs the size and checksum of the image it was
// handed. A second round runs with the newest version as the running one. Powers the machine off at the end.

#include "board/network/ip4_config_layer.h"
#include "board/pppoe/pppoe_shim.h"
#include "engine/post/post_variables.h"
#include "protocols/setup_variables.h"
#include "tests/firmware/net_check/check_log.h"
#include "uefi/dhcp4.h"
#include "uefi/ip4_config.h"
#include "uefi/mnp.h"
#include "update/internet/internet_update.h"
#include "update/net/cable_protocol.h"
#include "update/net/net_records.h"
#include "update/net/net_settings.h"
#include "update/net/pppoe_protocol.h"

namespace {

// The peer answers DNS at its own address; the flow asks the fallback server after a lease.
constexpr Ipv4Address kPeerDnsServer = {198, 51, 100, 1};
constexpr size_t kNetworkStackSize = 8;
constexpr size_t kSetupNetworkMode = 450;
constexpr uint8_t kNetworkModeEnabled = 6;
// The running version of this build, and the newest that the test's server offers.
constexpr uint64_t kRunningVersion = 219;
constexpr uint64_t kNewestOnServer = 403;
// The account that the test's concentrator holds.
constexpr char16_t kAccount[] = u"kestrelon";
constexpr char16_t kPassword[] = u"Dial-4-Update";
// The fixed-address panel's entries: an address of the peer's network outside its leases, its mask, and the peer as
// the gateway and the name server.
constexpr std::array<uint16_t, kInetOctetCount> kFixedOctets = {198, 51, 100, 7, 255, 255, 255, 0,
                                                                198, 51, 100, 1, 198, 51,  100, 1};

template <typename... Arguments>
void Log(std::string_view format, const Arguments&... arguments) {
  DebugWrite("inet-check: " + StrFormat(format, arguments...) + '\n');
}

class LoggedPopup : public InetPopupView {
 public:
  Status Build(std::u16string& account, std::u16string& password,
               std::array<uint16_t, kInetOctetCount>& octets) override {
    account_ = &account;
    password_ = &password;
    octets_ = &octets;
    return EFI_SUCCESS;
  }
  void ShowPopup() override {}
  void ShowWorkPage() override {}
  void ShowPanel(InetPanel panel, InetFocus, InetPanel) override { Log("panel %a", InetPanelName(panel)); }
  void HidePanel(InetPanel) override {}
  void ShowDownloadingLine(bool) override {}
  void CommitEdits(InetPanel panel) override {
    if (panel == InetPanel::FixedAddress && octets_ != nullptr) *octets_ = kFixedOctets;
    if (panel != InetPanel::Pppoe || account_ == nullptr) return;
    *account_ = kAccount;
    *password_ = kPassword;
  }
  void SetFailureText(StringId headline, StringId explanation) override {
    Log("failure texts %d %d", headline, explanation);
  }
  void SetLatestFileName(const String& name) override { Log("latest file %s", name); }

 private:
  std::u16string* account_ = nullptr;
  std::u16string* password_ = nullptr;
  std::array<uint16_t, kInetOctetCount>* octets_ = nullptr;
};

class LoggedNeeds : public InternetUpdateNeeds {
 public:
  LoggedNeeds(Handle image, uint64_t running) : image_(image), running_(running) {}
  void SetRunning(uint64_t running) { running_ = running; }

  NetClient NetClientRecords() override {
    return {&NetDnsRecord(),      &NetHttpRecord(),      &NetPppoeRecord(), &NetCableRecord(),
            &NetDownloadRecord(), &NetSharedAddresses(), NetPppoeServiceEnd};
  }
  Handle ImageHandle() override { return image_; }
  String Text(StringId) override { return u"-"; }
  uint64_t RunningFirmwareVersion() override { return running_; }
  void SetInternetButtonOnline(bool online) override { Log("internet button %a", online ? "online" : "offline"); }
  void ModalPass() override {}
  bool ConfirmNetworkStackEnable() override { return false; }
  void ShowNetworkStackFailed() override {}
  // The image arrived: the check ends here, as the peer's images carry no update driver.
  Status FlashCheckAndWrite(Bytes image, StringView) override {
    Log("handed %u bytes, checksum %016x", image.size(), Fnv1a(image.data(), image.size()));
    return EFI_NOT_FOUND;
  }

 private:
  Handle image_;
  uint64_t running_;
};

// The network stack as the platform has it on: the flow goes on without asking.
void EnableNetworkStack() {
  std::array<uint8_t, kNetworkStackSize> stack{1};
  std::array<uint8_t, kPlatformSetupSize> setup{};
  setup[kSetupNetworkMode] = kNetworkModeEnabled;
  (void)Variable{u"NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid}.WriteAs(kVariableNvBootRuntime,
                                                                                          stack);
  (void)kPlatformSetupVariable.WriteAs(kVariableNvBootRuntime, setup);
}

// The round with a newer image on the server, then, over the connection that stays up, one with the newest version
// as the running one.
void Run(Handle image, InetConnection type) {
  LoggedNeeds needs(image, kRunningVersion);
  LoggedPopup popup;
  InternetUpdate flow(needs, popup,
                      {.uploadHost = net_settings::kUpdateHostName,
                       .downloadHost = net_settings::kUpdateHostName,
                       .boardModel = "Kestrelon",
                       .fallbackDnsServer = kPeerDnsServer});
  Log("round newer");
  flow.InetUpdateSelectServer();
  if (type == InetConnection::Pppoe) {
    flow.InetPppoeButton();
    flow.InetTypeEnterKey();
    Log("dialled: %r", flow.InetUpdateCheckIp4Config());
  } else if (type == InetConnection::Fixed) {
    flow.InetStaticIpButton();
    flow.InetTypeEnterKey();
    Log("fixed address: %r", flow.InetUpdateCheckIp4Config());
  } else {
    flow.InetCableButton();
    flow.InetCableButton();
  }
  if (flow.CurrentPanel() == InetPanel::Note) {
    Log("offered %s", flow.LatestFile());
    flow.InetUpdateDownloadAndFlash();
  }
  Log("round equal, %a", flow.Connected() ? "connected" : "not connected");
  needs.SetRunning(kNewestOnServer);
  flow.InetUpdateSelectServer();
}

}  // namespace

Status InetCheckMain(Handle image, SystemTable*) {
  if (FirstNicWith(Dhcp4Protocol::kServiceBindingGuid) == nullptr) return PowerOffAfter("inet-check: no NIC");
  EnableNetworkStack();
  Run(image, InetConnection::Dhcp);
  return PowerOffAfter("inet-check: done");
}

// The same over PPPoE, with the board's shim under the IP stack.
Status InetCheckPppoeMain(Handle image, SystemTable*) {
  auto shim = PppoeShim::Start();
  if (!shim) return PowerOffAfter("inet-check: no shim");
  if (FirstNicWith(MnpProtocol::kServiceBindingGuid) == nullptr) return PowerOffAfter("inet-check: no NIC");
  EnableNetworkStack();
  Run(image, InetConnection::Pppoe);
  return PowerOffAfter("inet-check: done");
}

// The same with a fixed address, on the NICs that the board's older IPv4 configuration serves.
Status InetCheckFixedMain(Handle image, SystemTable*) {
  auto layer = Ip4ConfigLayer::Start();
  if (!layer) return PowerOffAfter("inet-check: no IPv4 configuration layer");
  if (FirstNicWith(Dhcp4Protocol::kServiceBindingGuid) == nullptr) return PowerOffAfter("inet-check: no NIC");
  Log("%u NICs take a fixed address", static_cast<uint32_t>(HandlesWith(Ip4ConfigProtocol::kGuid).size()));
  EnableNetworkStack();
  Run(image, InetConnection::Fixed);
  return PowerOffAfter("inet-check: done");
}
