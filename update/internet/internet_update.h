// The Internet path of the update utility: it makes sure the firmware's network stack is on, takes the user through
// the network-settings popup, brings a link up by DHCP, PPPoE or a fixed address over the network client's
// interfaces, reads the update server's index, and downloads a newer image, which it hands to the utility's own
// checks, confirmation and flash.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocols/net_client.h"
#include "uefi/base.h"
#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/status.h"
#include "update/net/net_records.h"
#include "update/net/pppoe_protocol.h"

// How the link is made; the values are those of the connection-type buttons.
enum class InetConnection : uint8_t { None = 0, Dhcp = 1, Pppoe = 2, Fixed = 3 };

// The popup's panels, each a page of its own under the popup's root.
enum class InetPanel : uint8_t { ConnectionType, Pppoe, FixedAddress, Note, Failure };

// The panel's name, for the log.
const char* InetPanelName(InetPanel panel);

// Where a panel puts the focus when it is shown.
enum class InetFocus : uint8_t { DhcpButton, AccountBox, FirstOctetBox, NoteOk, FailureOk };

// What went wrong, for the failure panel: the texts it shows, and whether the link is taken down.
enum class InetFailure : uint8_t {
  // The device list, the lease or the PPPoE start failed: nothing was up yet.
  Link = 0,
  // The session, the name lookup or the connection failed: the link is taken down.
  Connection = 1,
  IndexFetch = 2,
  Download = 3,
  // Not a failure: the server has nothing newer. The link stays up.
  UpToDate = 4,
};

// The texts that the account and password boxes keep: 256 characters and the terminator.
inline constexpr size_t kInetTextBoxLength = 256;
// IP address, subnet mask, default gateway, primary DNS server; four octets each.
inline constexpr size_t kInetAddressCount = 4;
inline constexpr size_t kInetOctetCount = kInetAddressCount * 4;

// The flow's view of the network-settings popup. `InternetPopup` implements it over the setup tree; the flow owns the
// texts that the popup's boxes edit and asks the popup to commit them before it reads them.
class InetPopupView {
 public:
  // Frees the popup's earlier tree and builds it anew over the flow's buffers.
  virtual Status Build(std::u16string& account, std::u16string& password,
                       std::array<uint16_t, kInetOctetCount>& octets) = 0;
  // Shows the popup on top of the update page, its connection-type panel focused on the DHCP button.
  virtual void ShowPopup() = 0;
  // Shows the update page again, without the popup.
  virtual void ShowWorkPage() = 0;
  // Shows `panel` in front with the focus on `focus`, and hides `hide`.
  virtual void ShowPanel(InetPanel panel, InetFocus focus, InetPanel hide) = 0;
  virtual void HidePanel(InetPanel panel) = 0;
  // The note panel's "Downloading, please wait…" line.
  virtual void ShowDownloadingLine(bool shown) = 0;
  // Lets the boxes of the panel hand over what was typed in them.
  virtual void CommitEdits(InetPanel panel) = 0;
  // The failure panel's two lines.
  virtual void SetFailureText(StringId headline, StringId explanation) = 0;
  // The note panel's file-name line.
  virtual void SetLatestFileName(const String& name) = 0;

 protected:
  ~InetPopupView() = default;
};

// What the flow needs of the update utility and of the setup around it.
class InternetUpdateNeeds {
 public:
  // The network client's five interface records, which the flow installs on a handle of its own, and the addresses
  // that the client reads beside them.
  struct NetClient {
    NetDnsProtocol* dns;
    NetHttpProtocol* http;
    NetPppoeProtocol* pppoe;
    NetCableProtocol* cable;
    NetDownloadProtocol* download;
    NetAddresses* addresses;
    // Ends the client behind a PPPoE service once it has been stopped.
    void (*pppoeEnd)(NetPppoeService* service);
  };
  virtual NetClient NetClientRecords() = 0;
  // The setup driver's image handle: the agent that opens the interfaces.
  virtual Handle ImageHandle() = 0;

  // The text of one of the setup driver's strings in the current language.
  virtual String Text(StringId id) = 0;

  // The running firmware's version as the update page shows it, read as a decimal number ("02" "19" is 219).
  virtual uint64_t RunningFirmwareVersion() = 0;
  // The update page's Internet button: "Internet (Online)" or "Internet (Offline)".
  virtual void SetInternetButtonOnline(bool online) = 0;
  // One pass of the modal loop, so that what was just shown is drawn.
  virtual void ModalPass() = 0;

  // Asks whether to enable the network stack and reboot; true for Yes.
  virtual bool ConfirmNetworkStackEnable() = 0;
  // The network settings could not be written, or the reset did not happen: nothing changes.
  virtual void ShowNetworkStackFailed() = 0;

  // The utility's checks and flash, shared with the storage path: starts the image's update driver (which checks its
  // signature first), lets it verify the image, asks with `headline` above the image's facts, writes it and resets.
  // Returns when nothing was written, having told why, with the resident update driver back.
  virtual Status FlashCheckAndWrite(Bytes image, StringView headline) = 0;

 protected:
  ~InternetUpdateNeeds() = default;
};

// The update server's host names, the board's index name and the folders; build settings of the board.
struct InetServerSettings {
  std::string_view uploadHost;
  std::string_view downloadHost;
  std::string_view boardModel;
  Ipv4Address fallbackDnsServer;
};
InetServerSettings InetDefaultServerSettings();

// The download's progress box, as the post manager's progress box keeps it, and the timer that updates it.
struct InetProgressBox {
  void* box = nullptr;
  uint64_t percentage = 0;
  String title;
  String message;
  Event timer;
};

class InternetUpdate {
 public:
  InternetUpdate(InternetUpdateNeeds& needs, InetPopupView& popup, InetServerSettings settings);
  InternetUpdate(const InternetUpdate&) = delete;
  ~InternetUpdate();

  // True when the network stack is usable now. When it is not, asks to enable it; Yes writes the settings and the
  // request to enter the update utility after the reset, and resets. A write that fails is told and nothing resets.
  bool InetUpdateEnableNetworkStack();

  // The update page's Internet button: enables the stack, chooses the server and opens the popup; with a connection
  // still up from before, goes straight on to the index.
  void InetUpdateSelectServer();

  // The popup's buttons.
  void InetCableButton() { TypeButton(InetConnection::Dhcp); }
  void InetPppoeButton() { TypeButton(InetConnection::Pppoe); }
  void InetStaticIpButton() { TypeButton(InetConnection::Fixed); }
  void InetTypeEnterKey();
  void InetBackButton();
  void InetFailureOkButton();
  // "OK" of the PPPoE and fixed-address panels: the connection's status.
  Status InetUpdateCheckIp4Config();
  // "OK" of the note panel.
  void InetUpdateDownloadAndFlash();
  // "Cancel" of the connection-type and note panels.
  void InetCancelButton();

  // Installs and opens the network client's interfaces on the flow's handle (once).
  Status NetInstallProtocols();
  // Brings the link up by the chosen type and connects to the server; shows the failure panel on most failures.
  Status InetUpdateConnect();
  void InetUpdateShowFailure(InetFailure kind);
  void InetUpdateCheckIndex();
  // The user leaves the update utility: a PPPoE session that is still up ends, so that its timer and keep-alives
  // do not run on under the rest of setup. A cabled lease stays, as the firmware keeps its own.
  void InetUpdateLeave();

  // The download's progress box.
  Status InetDownloadProgressBox(bool open);

  // What the flow holds, for the popup and for tests.
  InetConnection ConnectionType() const { return connectionType_; }
  InetConnection TypeChoice() const { return typeChoice_; }
  bool Connected() const { return connected_; }
  InetPanel CurrentPanel() const { return currentPanel_; }
  const std::string& ServerHost() const { return serverHost_; }
  const String& LatestFile() const { return latestFile_; }
  uint8_t NicIndex() const { return nicIndex_; }

 private:
  struct Opened;

  void TypeButton(InetConnection type);
  Status ConnectAndCheckStatus();
  void ConnectAndCheck();
  Status ConnectFixed();
  void ShowPanel(InetPanel panel, InetFocus focus);
  void ShowPopupAfresh();
  Status FailWith(InetFailure kind, Status status);
  Status StartDhcp();
  Status StartPppoe();
  Status StartPppoeOn(Handle nic, bool lastTry, InetFailure& failure);
  void StopPppoe();
  Status SetFixedAddress();
  Status ResolveServer();
  Status ConnectServer();
  Status FreshConnection();
  void LinkDown();
  Handle NicAt(const std::vector<Handle>& handles) const;
  void ProgressTick();

  InternetUpdateNeeds& needs_;
  InetPopupView& popup_;
  InetServerSettings settings_;

  std::string serverHost_;
  InetConnection typeChoice_ = InetConnection::None;
  InetConnection connectionType_ = InetConnection::None;
  bool connected_ = false;
  InetConnection connectedType_ = InetConnection::None;
  uint8_t nicIndex_ = 0;
  uint32_t dnsRetries_ = 0;
  InetPanel currentPanel_ = InetPanel::ConnectionType;

  std::u16string account_;
  std::u16string password_;
  std::array<uint16_t, kInetOctetCount> octets_{};

  NetIpConfig ipConfig_{};
  NetRoute fixedRoute_{};
  Ipv4Address stationIp_{};
  Ipv4Address subnetMask_{};
  Ipv4Address gateway_{};
  Ipv4Address dnsIp_{};
  Ipv4Address pppIp_{};
  // The account record of the PPPoE attempt, which the client reads until it is stopped.
  std::unique_ptr<NetPppoeConfigData> configData_;
  NetPppoeService* session_ = nullptr;

  Handle handle_ = nullptr;
  std::unique_ptr<Opened> opened_;
  NetAddresses* addresses_ = nullptr;
  std::vector<Handle> cableHandles_;
  std::vector<Handle> pppoeHandles_;
  std::vector<Handle> dnsHandles_;
  std::vector<Handle> httpHandles_;
  NetDnsInstance* dnsInstance_ = nullptr;
  NetHttpInstance* httpInstance_ = nullptr;
  // A request has gone over the current connection.
  bool linkUsed_ = false;

  String latestFile_;

  // Open between the start and the end of the transfer.
  std::optional<InetProgressBox> progress_;
};
