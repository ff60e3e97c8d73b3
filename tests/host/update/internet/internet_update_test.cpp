#include "update/internet/internet_update.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/post/post_variables.h"
#include "protocols/post_manager.h"
#include "protocols/setup_variables.h"
#include "resources/setup_strings.h"
#include "tests/support/host_firmware.h"
#include "uefi/format.h"
#include "uefi/handles.h"

namespace {

constexpr Guid kNetworkStackGuid = "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid;
constexpr Guid kFtmGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
constexpr Guid kIp4ConfigGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;
constexpr size_t kSetupNetworkMode = 450;
constexpr size_t kSetupNetworkOff = 444;
constexpr uint64_t kRunningVersion = 219;
constexpr Ipv4Address kFallbackDns = {192, 0, 2, 53};

// The network client as a script: what each member answers, and what the flow asked of it.
struct FakeNet {
  std::vector<Handle> nics;
  // Per NIC index, in call order.
  std::vector<Status> cableStarts;
  std::vector<Status> pppoeInits, discoveries, sessions;
  std::vector<Status> lookups;
  Status httpConnect = EFI_SUCCESS;
  Status getIdx = EFI_SUCCESS;
  UpdateIndex index;
  Status download = EFI_SUCCESS;
  std::vector<uint8_t> rom = {'C', 'A', 'P'};
  uint64_t total = 0, received = 0;

  std::vector<Handle> startedOn, initOn;
  size_t stops = 0, cableStops = 0, pppoeEnds = 0, httpConnects = 0;
  std::string loginName, loginPassword;
  std::vector<Ipv4Address> dnsServersAsked;
  std::vector<Handle> dnsConnectedOn;
  std::string idxHost, idxPath, downloadPath;
  bool downloadUnzip = false, downloadToUsb = false;

  NetAddresses addresses;
  NetHttpInstance http;
  NetDnsInstance dns;
};
FakeNet* gNet = nullptr;

Status Next(std::vector<Status>& script) {
  if (script.empty()) return EFI_SUCCESS;
  const Status status = script.front();
  script.erase(script.begin());
  return status;
}

Status EFIAPI ListNics(size_t* count, Handle** handles) {
  void* buffer = nullptr;
  if (gNet->nics.empty()) return EFI_NOT_FOUND;
  (void)gBoot->AllocatePool(MemoryType::BootServicesData, gNet->nics.size() * sizeof(Handle), &buffer);
  std::copy(gNet->nics.begin(), gNet->nics.end(), static_cast<Handle*>(buffer));
  *count = gNet->nics.size();
  *handles = static_cast<Handle*>(buffer);
  return EFI_SUCCESS;
}

NetCableProtocol gCable = {
    .imageHandle = nullptr,
    .DeviceHandle = [](NetCableProtocol*, size_t* count, Handle** handles) EFIAPI { return ListNics(count, handles); },
    .Start =
        [](NetCableProtocol*, Handle nic, NetIpConfig* config) EFIAPI {
          gNet->startedOn.push_back(nic);
          const Status status = Next(gNet->cableStarts);
          if (!Failed(status)) *config = {.stationAddress = {10, 0, 2, 15}, .subnetMask = {255, 255, 255, 0}};
          return status;
        },
    .Stop =
        [](NetCableProtocol*) EFIAPI {
          ++gNet->cableStops;
          return EFI_SUCCESS;
        }};

NetPppoeProtocol gPppoe = {
    .imageHandle = nullptr,
    .handle = nullptr,
    .DeviceHandle = [](NetPppoeProtocol*, size_t* count, Handle** handles) EFIAPI { return ListNics(count, handles); },
    .PPPOEInit =
        [](NetPppoeProtocol*, Handle nic, NetPppoeService** service, void* configData) EFIAPI {
          gNet->initOn.push_back(nic);
          const auto& config = *static_cast<NetPppoeConfigData*>(configData);
          gNet->loginName = config.loginName;
          gNet->loginPassword = config.loginPassword;
          const Status status = Next(gNet->pppoeInits);
          if (!Failed(status)) *service = reinterpret_cast<NetPppoeService*>(&gNet->pppoeInits);
          return status;
        },
    .Discovery = [](NetPppoeProtocol*, NetPppoeService*) EFIAPI { return Next(gNet->discoveries); },
    .Session =
        [](NetPppoeProtocol*, NetPppoeService*, NetIpv4* local, NetIpv4* dns) EFIAPI {
          const Status status = Next(gNet->sessions);
          const NetIpv4 ours = {100, 64, 0, 9}, server = {100, 64, 0, 1};
          std::copy_n(ours, 4, *local);
          std::copy_n(server, 4, *dns);
          return status;
        },
    .PPPOE_Stop =
        [](NetPppoeProtocol*, NetPppoeService*) EFIAPI {
          ++gNet->stops;
          return EFI_SUCCESS;
        }};

NetDnsProtocol gDns = {
    .imageHandle = nullptr,
    .handle = nullptr,
    .DNSDeviceHandle = [](NetDnsProtocol*, size_t* count, Handle** handles) EFIAPI { return ListNics(count, handles); },
    .DNSInit =
        [](NetDnsProtocol*, NetDnsInstance** instance, const NetIpv4*) EFIAPI {
          *instance = &gNet->dns;
          return EFI_SUCCESS;
        },
    .DNSConnect =
        [](NetDnsProtocol*, Handle nic, NetIpConfig*, NetDnsInstance*) EFIAPI {
          gNet->dnsConnectedOn.push_back(nic);
          return EFI_SUCCESS;
        },
    .GetIPbyName =
        [](NetDnsProtocol*, NetDnsInstance*, const char*) EFIAPI {
          gNet->dnsServersAsked.push_back(gNet->addresses.dnsServer);
          return Next(gNet->lookups);
        },
    .DNS_GetIdxIPbyName = nullptr};

NetHttpProtocol gHttp = {
    .imageHandle = nullptr,
    .handle = nullptr,
    .httpInstance = nullptr,
    .DeviceHandle = [](NetHttpProtocol*, size_t* count, Handle** handles) EFIAPI { return ListNics(count, handles); },
    .HTTP_StrToIpv4 =
        [](const char16_t* text, NetIpv4* address) EFIAPI {
          Ipv4Address parsed{};
          if (!ParseDottedQuad(text, parsed)) return EFI_INVALID_PARAMETER;
          std::copy(parsed.begin(), parsed.end(), *address);
          return EFI_SUCCESS;
        },
    .HTTPInit =
        [](NetHttpProtocol*, NetHttpInstance** instance, const NetIpv4*, const NetIpv4*) EFIAPI {
          *instance = &gNet->http;
          return EFI_SUCCESS;
        },
    .HTTPConnect =
        [](NetHttpProtocol*, Handle, NetIpConfig*, NetHttpInstance*) EFIAPI {
          ++gNet->httpConnects;
          return gNet->httpConnect;
        },
    .GET_Idx =
        [](NetHttpProtocol*, NetHttpInstance* instance, const char* host, const char* path) EFIAPI {
          gNet->idxHost = host;
          gNet->idxPath = path;
          instance->index = gNet->index;
          return gNet->getIdx;
        },
    .reserved = nullptr,
    .HTTP_Disconnect = nullptr};

NetDownloadProtocol gDownload = {.httpInstance = nullptr,
                                 .Download_File =
                                     [](NetDownloadProtocol*, const char*, const char* path, Boolean unzip,
                                        Boolean copyToUsb, void** rom, uint64_t* romSize) EFIAPI {
                                       gNet->downloadPath = path;
                                       gNet->downloadUnzip = unzip;
                                       gNet->downloadToUsb = copyToUsb;
                                       // The progress box follows the counters while the transfer runs.
                                       gNet->total = 1000;
                                       gNet->received = 250;
                                       HostFirmware::Current().Advance(Milliseconds(150));
                                       gNet->total = gNet->received = 0;
                                       if (Failed(gNet->download)) return gNet->download;
                                       *rom = gNet->rom.data();
                                       *romSize = gNet->rom.size();
                                       return EFI_SUCCESS;
                                     },
                                 .Download_GetProgress =
                                     [](NetDownloadProtocol*, uint64_t* total, uint64_t* received) EFIAPI {
                                       *total = gNet->total;
                                       *received = gNet->received;
                                       return EFI_SUCCESS;
                                     },
                                 .fileName = nullptr};

// Records what the flow made the popup do.
struct FakePopup : InetPopupView {
  Status Build(std::u16string& account, std::u16string& password,
               std::array<uint16_t, kInetOctetCount>& octets) override {
    ++builds;
    accountBox = &account;
    passwordBox = &password;
    octetBoxes = &octets;
    return EFI_SUCCESS;
  }
  void ShowPopup() override { shown = InetPanel::ConnectionType; }
  void ShowWorkPage() override { shown.reset(); }
  void ShowPanel(InetPanel panel, InetFocus at, InetPanel) override {
    shown = panel;
    focus = at;
  }
  void HidePanel(InetPanel) override {}
  void ShowDownloadingLine(bool on) override { downloading = on; }
  void CommitEdits(InetPanel panel) override {
    if (panel == InetPanel::Pppoe) {
      *accountBox = typedAccount;
      *passwordBox = typedPassword;
    }
    if (panel == InetPanel::FixedAddress) *octetBoxes = typedOctets;
  }
  void SetFailureText(StringId first, StringId second) override {
    headline = first;
    explanation = second;
  }
  void SetLatestFileName(const String& name) override { fileName = name; }

  int builds = 0;
  std::optional<InetPanel> shown;
  InetFocus focus = InetFocus::DhcpButton;
  bool downloading = false;
  StringId headline = 0, explanation = 0;
  String fileName;
  std::u16string typedAccount, typedPassword;
  std::array<uint16_t, kInetOctetCount> typedOctets{};
  std::u16string* accountBox = nullptr;
  std::u16string* passwordBox = nullptr;
  std::array<uint16_t, kInetOctetCount>* octetBoxes = nullptr;
};

struct FakeNeeds : InternetUpdateNeeds {
  NetClient NetClientRecords() override {
    return {&gDns, &gHttp, &gPppoe, &gCable, &gDownload, &gNet->addresses, [](NetPppoeService*) { ++gNet->pppoeEnds; }};
  }
  Handle ImageHandle() override { return image; }
  String Text(StringId id) override { return u"#" + StrFormat(u"%d", id); }
  uint64_t RunningFirmwareVersion() override { return kRunningVersion; }
  void SetInternetButtonOnline(bool on) override { online = on; }
  void ModalPass() override {}
  bool ConfirmNetworkStackEnable() override {
    ++stackQuestions;
    return yes;
  }
  void ShowNetworkStackFailed() override { log += "stack-failed "; }
  Status FlashCheckAndWrite(Bytes image, StringView headline) override {
    flashed.assign(image.begin(), image.end());
    this->headline = String(headline);
    return flash;
  }

  Handle image = nullptr;
  bool yes = true;
  int stackQuestions = 0;
  bool online = false;
  Status flash = EFI_SUCCESS;
  std::string log;
  std::vector<uint8_t> flashed;
  String headline;
};

UpdateIndexEntry Entry(uint64_t version, const char16_t* path, const char16_t* name) {
  return {.version = version, .romPath = path, .name = name};
}

void SeedStack(uint8_t stack, uint8_t mode, uint8_t off) {
  std::vector<uint8_t> setup(kPlatformSetupSize);
  setup[kSetupNetworkMode] = mode;
  setup[kSetupNetworkOff] = off;
  HostVariables& variables = HostFirmware::Current().variables();
  variables.Seed(u"Setup", kPlatformSetupVariable.vendor, kVariableNvBootRuntime, setup);
  variables.Seed(u"NetworkStackVar", kNetworkStackGuid, kVariableNvBootRuntime,
                 std::vector<uint8_t>{stack, 0, 0, 0, 0, 0, 0, 0});
}

// One firmware life with the scripted client, two NICs that take a fixed address, and the flow.
struct Rig {
  Rig() {
    gNet = &net;
    needs.image = firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; }).image;
    nicA = *InstalledProtocol::Install(kIp4ConfigGuid, &markerA);
    nicB = *InstalledProtocol::Install(kIp4ConfigGuid, &markerB);
    net.nics = {nicA.handle()};
    net.index.entries = {Entry(218, u"\\fw", u"K0218.CAP"), Entry(220, u"\\fw\\kestrelon", u"K0220.CAP")};
    SeedStack(1, 6, 1);
    // The records are shared by every life: each starts with them as the client defines them.
    gDns.handle = gHttp.handle = gPppoe.handle = nullptr;
    gHttp.httpInstance = gDownload.httpInstance = nullptr;
  }
  ~Rig() { gNet = nullptr; }

  void OpenAndPress(void (InternetUpdate::*button)(), int presses = 2) {
    flow.InetUpdateSelectServer();
    for (int i = 0; i < presses; ++i) (flow.*button)();
  }

  HostFirmware firmware;
  FakeNet net;
  FakeNeeds needs;
  FakePopup popup;
  InternetUpdate flow{needs, popup, InetServerSettings{"up.example", "down.example", "Kestrelon", kFallbackDns}};
  int markerA = 0, markerB = 0;
  InstalledProtocol nicA, nicB;
};

TEST(InternetUpdate, NetworkStackIsEnabledOnlyAfterYesAndEveryWriteIsChecked) {
  struct Case {
    const char* name;
    uint8_t stack, mode, off;
    bool yes;
    const char16_t* failingWrite;
    bool usable, asked, resets;
  };
  const Case cases[] = {
      {"enabled by mode", 1, 6, 1, true, nullptr, true, false, false},
      {"enabled, not switched off", 1, 0, 0, true, nullptr, true, false, false},
      {"stack off, No", 0, 6, 0, false, nullptr, false, true, false},
      {"switched off, Yes", 1, 0, 1, true, nullptr, false, true, true},
      {"Setup write fails", 0, 0, 1, true, u"Setup", false, true, false},
      {"request write fails", 0, 0, 1, true, u"EnterBriskUpdate", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.needs.yes = c.yes;
    SeedStack(c.stack, c.mode, c.off);
    const size_t writesBefore = rig.firmware.variables().writes();
    if (c.failingWrite) rig.firmware.faults().FailNth("SetVariable", 1, EFI_DEVICE_ERROR, c.failingWrite);

    EXPECT_EQ(rig.flow.InetUpdateEnableNetworkStack(), c.usable);
    EXPECT_EQ(rig.needs.stackQuestions, c.asked ? 1 : 0);
    EXPECT_EQ(rig.firmware.machine().reset().has_value(), c.resets);
    if (c.failingWrite) EXPECT_EQ(rig.needs.log, "stack-failed ");
    if (c.resets) {
      EXPECT_EQ(rig.firmware.variables().Find(u"NetworkStackVar", kNetworkStackGuid)->data[0], 1);
      EXPECT_EQ(rig.firmware.variables().Find(u"Setup", kPlatformSetupVariable.vendor)->data[kSetupNetworkMode], 6);
      const HostVariable* request =
          rig.firmware.variables().Find(u"EnterBriskUpdate", EnterBriskUpdateVariable().vendor);
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->data, std::vector<uint8_t>{1});
      EXPECT_EQ(request->attributes, kVariableNvBoot);
    }
    if (!c.asked || !c.yes) EXPECT_EQ(rig.firmware.variables().writes(), writesBefore);
  }
}

TEST(InternetUpdate, DhcpConnectsOnTheSecondPressAndOffersTheNewerImage) {
  Rig rig;
  rig.flow.InetUpdateSelectServer();
  EXPECT_EQ(rig.popup.builds, 1);
  EXPECT_EQ(rig.popup.shown, InetPanel::ConnectionType);
  rig.flow.InetCableButton();
  EXPECT_TRUE(rig.net.startedOn.empty());
  EXPECT_EQ(rig.flow.TypeChoice(), InetConnection::Dhcp);
  rig.flow.InetTypeEnterKey();

  EXPECT_EQ(rig.net.startedOn, std::vector<Handle>{rig.nicA.handle()});
  EXPECT_TRUE(rig.flow.Connected());
  // DHCP asks the fallback server, from the leased address.
  EXPECT_EQ(rig.net.dnsServersAsked, std::vector<Ipv4Address>{kFallbackDns});
  EXPECT_EQ(rig.net.addresses.station, (Ipv4Address{10, 0, 2, 15}));
  EXPECT_EQ(rig.net.idxHost, "up.example");
  EXPECT_EQ(rig.net.idxPath, "/pub/ORBA/mb/idx/QS7/private/Kestrelon.idx");
  EXPECT_TRUE(rig.needs.online);
  EXPECT_EQ(rig.popup.shown, InetPanel::Note);
  EXPECT_EQ(rig.popup.focus, InetFocus::NoteOk);
  EXPECT_FALSE(rig.popup.downloading);
  EXPECT_EQ(rig.popup.fileName, u"K0220.CAP");
  EXPECT_EQ(rig.flow.LatestFile(), u"\\fw\\kestrelon/K0220.CAP");
  EXPECT_EQ(gHttp.httpInstance, &rig.net.http);
  EXPECT_EQ(gDownload.httpInstance, &rig.net.http);
  // The interfaces are on a handle of the flow's own, opened by the setup driver.
  EXPECT_EQ(gDns.imageHandle, rig.needs.image);
  ASSERT_NE(gDns.handle, nullptr);
  EXPECT_TRUE(HandleHas(gDns.handle, NetDownloadProtocol::kGuid));
}

TEST(InternetUpdate, TheDownloadServerAndItsFolderFollowTheFlag) {
  Rig rig;
  rig.firmware.variables().Seed(u"FTMActiveFlag", kFtmGuid, kVariableNvBootRuntime, std::vector<uint8_t>{0});
  rig.OpenAndPress(&InternetUpdate::InetCableButton);
  EXPECT_EQ(rig.net.idxHost, "down.example");
  EXPECT_EQ(rig.net.idxPath, "/pub/ORBA/mb/idx/Z2/Kestrelon.idx");
}

TEST(InternetUpdate, AnEqualVersionIsUpToDateAndKeepsTheLink) {
  Rig rig;
  rig.net.index.entries = {Entry(kRunningVersion, u"\\fw", u"K0219.CAP")};
  rig.OpenAndPress(&InternetUpdate::InetCableButton);
  EXPECT_EQ(rig.popup.shown, InetPanel::Failure);
  EXPECT_EQ(rig.popup.focus, InetFocus::FailureOk);
  EXPECT_EQ(rig.popup.headline, Str::InetUpToDateSmile);
  EXPECT_EQ(rig.popup.explanation, Str::InetAlreadyUpToDate);
  EXPECT_TRUE(rig.flow.Connected());
  EXPECT_EQ(rig.net.cableStops, 0u);
  // The next press of the Internet button goes straight to the index.
  rig.net.index.entries = {Entry(220, u"\\fw", u"K0220.CAP")};
  rig.flow.InetFailureOkButton();
  EXPECT_FALSE(rig.popup.shown.has_value());
  rig.flow.InetUpdateSelectServer();
  EXPECT_EQ(rig.net.startedOn.size(), 1u);
  EXPECT_EQ(rig.net.httpConnects, 2u);
  EXPECT_EQ(rig.popup.shown, InetPanel::Note);
}

TEST(InternetUpdate, AFailedIndexTakesTheLinkDownAndTheButtonOffline) {
  Rig rig;
  rig.net.getIdx = EFI_NOT_FOUND;
  rig.OpenAndPress(&InternetUpdate::InetCableButton);
  EXPECT_EQ(rig.popup.shown, InetPanel::Failure);
  EXPECT_EQ(rig.popup.headline, Str::InetFileNotFound);
  EXPECT_EQ(rig.popup.explanation, Str::InetServerConnectionFailed);
  EXPECT_FALSE(rig.flow.Connected());
  EXPECT_EQ(rig.net.cableStops, 1u);
  EXPECT_FALSE(rig.needs.online);
}

TEST(InternetUpdate, TheSecondDeviceIsTriedWhenTheFirstGetsNoLease) {
  for (const size_t nics : {2u, 1u}) {
    SCOPED_TRACE(nics);
    Rig rig;
    rig.net.nics = {rig.nicA.handle(), rig.nicB.handle()};
    rig.net.nics.resize(nics);
    rig.net.cableStarts = {EFI_TIMEOUT, EFI_SUCCESS};
    rig.OpenAndPress(&InternetUpdate::InetCableButton);
    if (nics == 2) {
      EXPECT_EQ(rig.net.startedOn, (std::vector<Handle>{rig.nicA.handle(), rig.nicB.handle()}));
      EXPECT_EQ(rig.flow.NicIndex(), 1);
      EXPECT_EQ(rig.net.dnsConnectedOn, std::vector<Handle>{rig.nicB.handle()});
      EXPECT_EQ(rig.popup.shown, InetPanel::Note);
    } else {
      // Nothing was up, so nothing is stopped.
      EXPECT_EQ(rig.popup.shown, InetPanel::Failure);
      EXPECT_EQ(rig.popup.headline, Str::InetConnectionFailed);
      EXPECT_EQ(rig.net.cableStops, 0u);
    }
  }
}

TEST(InternetUpdate, PppoeStopsItsClientOnEveryFailedAttempt) {
  struct Case {
    const char* name;
    size_t nics;
    std::vector<Status> inits, discoveries, sessions;
    size_t stops;
    bool connected;
  };
  const Case cases[] = {
      {"discovery fails", 1, {}, {EFI_TIMEOUT}, {}, 1, false},
      {"session fails", 1, {}, {}, {EFI_ACCESS_DENIED}, 1, false},
      {"init fails", 1, {EFI_DEVICE_ERROR}, {}, {}, 0, false},
      {"first device fails, second comes up", 2, {}, {EFI_TIMEOUT, EFI_SUCCESS}, {}, 1, true},
      {"both fail", 2, {}, {EFI_TIMEOUT, EFI_TIMEOUT}, {}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.net.nics = {rig.nicA.handle(), rig.nicB.handle()};
    rig.net.nics.resize(c.nics);
    rig.net.pppoeInits = c.inits;
    rig.net.discoveries = c.discoveries;
    rig.net.sessions = c.sessions;
    rig.popup.typedAccount = std::u16string(50, u'a');
    rig.popup.typedPassword = u"s\u00e9cret";
    rig.OpenAndPress(&InternetUpdate::InetPppoeButton);
    EXPECT_EQ(rig.popup.shown, InetPanel::Pppoe);
    EXPECT_EQ(rig.popup.focus, InetFocus::AccountBox);
    (void)rig.flow.InetUpdateCheckIp4Config();

    EXPECT_EQ(rig.net.stops, c.stops);
    EXPECT_EQ(rig.net.pppoeEnds, c.stops);
    EXPECT_EQ(rig.flow.Connected(), c.connected);
    EXPECT_EQ(rig.popup.shown, c.connected ? InetPanel::Note : InetPanel::Failure);
    // The account record holds 40 characters; each character is its low byte.
    EXPECT_EQ(rig.net.loginName, std::string(40, 'a'));
    EXPECT_EQ(rig.net.loginPassword,
              "s\xe9"
              "cret");
    if (c.connected) {
      EXPECT_EQ(rig.net.addresses.station, (Ipv4Address{100, 64, 0, 9}));
      EXPECT_EQ(rig.net.dnsServersAsked, std::vector<Ipv4Address>{(Ipv4Address{100, 64, 0, 1})});
      // A failure panel later takes the session down.
      rig.net.getIdx = EFI_NOT_FOUND;
      rig.flow.InetUpdateCheckIndex();
      EXPECT_EQ(rig.net.stops, c.stops + 1);
    }
  }
}

TEST(InternetUpdate, LeavingTheUtilityEndsAPppoeSessionThatIsStillUp) {
  {
    Rig rig;
    rig.OpenAndPress(&InternetUpdate::InetPppoeButton);
    (void)rig.flow.InetUpdateCheckIp4Config();
    ASSERT_TRUE(rig.flow.Connected());
    ASSERT_EQ(rig.popup.shown, InetPanel::Note);
    rig.flow.InetUpdateLeave();
    EXPECT_EQ(rig.net.stops, 1u);
    EXPECT_EQ(rig.net.pppoeEnds, 1u);
    EXPECT_FALSE(rig.flow.Connected());
    EXPECT_FALSE(rig.needs.online);
    // Left again, nothing is up any more.
    rig.flow.InetUpdateLeave();
    EXPECT_EQ(rig.net.stops, 1u);
  }
  // A cabled lease stays as it is.
  Rig rig;
  rig.OpenAndPress(&InternetUpdate::InetCableButton);
  ASSERT_TRUE(rig.flow.Connected());
  rig.flow.InetUpdateLeave();
  EXPECT_TRUE(rig.flow.Connected());
  EXPECT_EQ(rig.net.cableStops, 0u);
}

TEST(InternetUpdate, AFixedAddressIsUsedAsTypedAndATimedOutLookupIsRetriedTwice) {
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers);
    Rig rig;
    rig.popup.typedOctets = {198, 51, 100, 7, 255, 255, 255, 0, 198, 51, 100, 1, 198, 51, 100, 1};
    rig.net.nics = {rig.nicA.handle(), rig.nicB.handle()};
    rig.net.lookups =
        answers ? std::vector<Status>{EFI_TIMEOUT, EFI_TIMEOUT, EFI_SUCCESS} : std::vector<Status>(6, EFI_TIMEOUT);
    rig.OpenAndPress(&InternetUpdate::InetStaticIpButton);
    EXPECT_EQ(rig.popup.shown, InetPanel::FixedAddress);
    EXPECT_EQ(rig.popup.focus, InetFocus::FirstOctetBox);
    const Status status = rig.flow.InetUpdateCheckIp4Config();
    EXPECT_EQ(rig.net.addresses.station, (Ipv4Address{198, 51, 100, 7}));
    if (answers) {
      EXPECT_EQ(status, EFI_SUCCESS);
      EXPECT_EQ(rig.net.dnsServersAsked, (std::vector<Ipv4Address>{{198, 51, 100, 1}, kFallbackDns, kFallbackDns}));
      EXPECT_EQ(rig.popup.shown, InetPanel::Note);
    } else {
      // Three lookups on each device, and then the failure.
      EXPECT_EQ(status, EFI_TIMEOUT);
      EXPECT_EQ(rig.net.dnsServersAsked.size(), 6u);
      EXPECT_EQ(rig.net.dnsConnectedOn.back(), rig.nicB.handle());
      EXPECT_EQ(rig.popup.shown, InetPanel::Failure);
    }
  }
}

// Progress boxes as the post manager is asked for them: operation and percentage.
std::vector<std::pair<uint8_t, uint64_t>> gBoxes;

TEST(InternetUpdate, TheDownloadIsHandedToTheFlashWithItsProgressShown) {
  for (const Status download : {EFI_SUCCESS, EFI_CRC_ERROR}) {
    SCOPED_TRACE(Failed(download) ? "download fails" : "downloaded");
    Rig rig;
    rig.net.download = download;
    rig.needs.flash = EFI_SECURITY_VIOLATION;
    gBoxes.clear();
    PostManagerProtocol post{};
    post.PostProgressBox = [](uint8_t operation, const char16_t*, const char16_t*, const char16_t*, uint64_t percentage,
                              void**, BoxKeyRecord*) EFIAPI {
      gBoxes.emplace_back(operation, percentage);
      return EFI_SUCCESS;
    };
    InstalledProtocol postManager = *InstalledProtocol::Install(post);
    rig.OpenAndPress(&InternetUpdate::InetCableButton);
    ASSERT_EQ(rig.popup.shown, InetPanel::Note);
    rig.flow.InetUpdateDownloadAndFlash();

    EXPECT_EQ(rig.net.downloadPath, "/fw/kestrelon/K0220.CAP");
    EXPECT_TRUE(rig.net.downloadUnzip && rig.net.downloadToUsb);
    EXPECT_TRUE(rig.popup.downloading);
    // The server may have closed the index's connection: the download connects anew.
    EXPECT_EQ(rig.net.httpConnects, 2u);
    // Opened at 0, moved with the counters, closed.
    ASSERT_GE(gBoxes.size(), 3u);
    EXPECT_EQ(gBoxes.front(), std::make_pair(uint8_t{1}, uint64_t{0}));
    EXPECT_EQ(gBoxes[1], std::make_pair(uint8_t{2}, uint64_t{25}));
    EXPECT_EQ(gBoxes.back().first, 3);
    if (Failed(download)) {
      EXPECT_TRUE(rig.needs.flashed.empty());
      EXPECT_EQ(rig.popup.shown, InetPanel::Failure);
      EXPECT_EQ(rig.popup.headline, Str::InetFileNotFound);
      EXPECT_FALSE(rig.flow.Connected());
    } else {
      EXPECT_EQ(rig.needs.flashed, rig.net.rom);
      EXPECT_EQ(rig.needs.headline, u"#" + StrFormat(u"%d", Str::InetDownloadSuccessful));
      // An image that was not flashed leaves the link up for another try, on the update page.
      EXPECT_TRUE(rig.flow.Connected());
      EXPECT_FALSE(rig.popup.shown.has_value());
    }
  }
}

}  // namespace
