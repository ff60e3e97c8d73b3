/*
 * Drives the driver-health pages against fake drivers installed on a host firmware. FakeHealth
 * plays a driver's health protocol, FakeNames its names, and FakeNeeds records the message boxes
 * and supplies their answers. A test installs drivers, picks one by row with
 * DrvHealthSetCtrlCount, which fills the list of controllers, and then lists or repairs by row in
 * that list. The repair tests share a fixture with one driver and one controller, and check the
 * calls made, the boxes shown and the links between pages.
 */
#include "forms/health/driver_health.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/host_firmware.h"
#include "uefi/component_name.h"
#include "uefi/device_path.h"
#include "uefi/format.h"
#include "uefi/system_table.h"

namespace {

// The number behind a handle, for building expected texts with %x.
uintptr_t Value(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }
HiiHandle Package(uintptr_t value) { return reinterpret_cast<HiiHandle>(value); }

// A driver's health as a test sets it: the state of each (controller, child) pair it manages, the messages it
// gives, and the repairs it was asked for.
struct FakeHealth : DriverHealthProtocol {
  // Fills the protocol's function table with the static functions below. The table is the base
  // class, so they can cast the self pointer they receive back to the fake.
  FakeHealth() : DriverHealthProtocol{GetHealthStatusCall, RepairCall} {}

  std::map<std::pair<Handle, Handle>, DriverHealthStatus> states;
  // What the driver says of itself as a whole. Without a value the call fails with a device error.
  std::optional<DriverHealthStatus> overall = DriverHealthStatus::Healthy;
  std::vector<DriverHealthHiiMessage> messages;  // without the final entry
  HiiHandle form = nullptr;
  // What a repaired controller reports afterwards.
  DriverHealthStatus afterRepair = DriverHealthStatus::Healthy;
  std::vector<std::pair<Handle, Handle>> repairs;

  static Status EFIAPI GetHealthStatusCall(DriverHealthProtocol* self, Handle controller, Handle child,
                                           DriverHealthStatus* status, DriverHealthHiiMessage** messages,
                                           HiiHandle* form) {
    auto& fake = *static_cast<FakeHealth*>(self);
    // A null controller asks about the driver itself. This path sets only the status and leaves
    // messages and form alone.
    if (!controller) {
      if (!fake.overall) return EFI_DEVICE_ERROR;
      *status = *fake.overall;
      return EFI_SUCCESS;
    }
    const auto state = fake.states.find({controller, child});
    // A pair that isn't in the map counts as not managed by this driver, which is how a test
    // limits what the controller list contains.
    if (state == fake.states.end()) return EFI_UNSUPPORTED;
    *status = state->second;
    if (messages) {
      // One entry more than there are messages. The zero fill below makes it the end mark, so two
      // messages take three entries.
      const size_t size = (fake.messages.size() + 1) * sizeof(DriverHealthHiiMessage);
      void* list = nullptr;
      // The list comes from pool memory because under this protocol the caller frees it. Handing
      // out the vector's own storage would break that.
      EXPECT_EQ(gBoot->AllocatePool(MemoryType::BootServicesData, size, &list), EFI_SUCCESS);
      std::memset(list, 0, size);
      std::memcpy(list, fake.messages.data(), fake.messages.size() * sizeof(DriverHealthHiiMessage));
      *messages = static_cast<DriverHealthHiiMessage*>(list);
    }
    if (form) *form = fake.form;
    return EFI_SUCCESS;
  }
  static Status EFIAPI RepairCall(DriverHealthProtocol* self, Handle controller, Handle child, RepairNotify) {
    auto& fake = *static_cast<FakeHealth*>(self);
    fake.repairs.push_back({controller, child});
    // The new state takes effect at once, so a status call after the repair sees afterRepair. The
    // notify function is ignored.
    fake.states[{controller, child}] = fake.afterRepair;
    return EFI_SUCCESS;
  }
};

// Names in English and French; only the first language is asked for.
struct FakeNames : ComponentName2Protocol {
  FakeNames() : ComponentName2Protocol{DriverName, ControllerName, "en-US;fr-FR"} {}

  static Status EFIAPI DriverName(ComponentName2Protocol*, const char* language, const char16_t** name) {
    if (std::string_view(language) != "en-US") return EFI_UNSUPPORTED;
    *name = u"Disk Driver";
    return EFI_SUCCESS;
  }
  // A null child asks for the controller's own name, otherwise for the child's.
  static Status EFIAPI ControllerName(ComponentName2Protocol*, Handle, Handle child, const char* language,
                                      const char16_t** name) {
    if (std::string_view(language) != "en-US") return EFI_UNSUPPORTED;
    *name = child ? u"Disk 0 Partition" : u"Disk 0";
    return EFI_SUCCESS;
  }
};

// One message box as it was requested, in the order of the calls.
struct Box {
  String title;
  String message;
  HealthBoxType type;
};

class FakeNeeds : public DriverHealthNeeds {
 public:
  bool postManager = true;
  // Returned for every box. In the reconnect test 0 lets the reconnect go ahead and 1 declines it.
  uint8_t answer = 0;
  std::vector<Box> boxes;

  bool PostManagerPresent() override { return postManager; }
  Result<uint8_t> PostMsgBox(StringView title, StringView message, HealthBoxType type) override {
    // Title and message are copied, because the views may not outlast the call.
    boxes.push_back({String(title), String(message), type});
    return answer;
  }
  // String 0 of any package is missing.
  Result<String> HiiString(HiiHandle package, StringId id) override {
    if (id == 0) return EFI_NOT_FOUND;
    // Puts the id and the package into the text, so a test can see that both were passed on.
    return StrFormat(u"message %d of %x", id, Value(package));
  }
  Result<String> EngineString(StringId id) override { return StrFormat(u"engine %d", id); }
};

class DriverHealthTest : public testing::Test {
 protected:
  // With a null handle the firmware creates a new one; with an existing handle it adds the
  // protocol to it. Either way the handle is returned.
  Handle NewHandle(const Guid& guid, void* interface, Handle handle = nullptr) {
    EXPECT_EQ(gBoot->InstallProtocolInterface(&handle, &guid, InterfaceType::Native, interface), EFI_SUCCESS);
    return handle;
  }
  // A handle exists only while it carries a protocol, so a controller gets a private one with a
  // dummy interface.
  Handle Controller() { return NewHandle("9D7D4D6C-24A8-4A8A-9B4B-4B0C8E5F7A10"_guid, &dummy_); }
  // The driver's handle with its protocols; `path` gives it a device path.
  Handle Driver(FakeHealth& health, FakeNames* names = nullptr, const OwnedDevicePath* path = nullptr) {
    Handle handle = nullptr;
    // Whichever protocol comes first creates the handle, and the later ones must be given it, or
    // the path and the names would end up on handles of their own.
    if (path) handle = NewHandle(DevicePath::kGuid, const_cast<DevicePath*>(path->get()));
    handle = NewHandle(DriverHealthProtocol::kGuid, &health, handle);
    if (names) NewHandle(ComponentName2Protocol::kGuid, names, handle);
    return handle;
  }
  uint64_t PublishedCount() { return *kDrvHealthCtrlCnt.ReadAs<uint64_t>(); }

  // Must stay the first member: the helpers install protocols through its boot services, and the
  // others may need it until they are destroyed.
  HostFirmware firmware_;
  int dummy_ = 0;
  SetupData setup_;
  FakeNeeds needs_;
  DriverHealth health_{setup_, needs_};
};

TEST_F(DriverHealthTest, TheDriverListNamesEachDriverAndItsState) {
  FakeHealth named, byPath, anonymous, strange, silent;
  FakeNames names;
  OwnedDevicePath path;
  path.Append(path_node::kAcpi, std::vector<uint8_t>(8, 0)).Append(path_node::kPci, std::vector<uint8_t>{2, 0x1F});
  byPath.overall = DriverHealthStatus::RepairRequired;
  // A status value without a name, to see that only the state is left out.
  strange.overall = DriverHealthStatus{9};
  silent.overall = std::nullopt;
  // The order of installation is the order of the rows checked below.
  Driver(named, &names);
  Driver(byPath, nullptr, &path);
  const Handle bare = Driver(anonymous);
  Driver(strange, &names);
  Driver(silent, &names);

  EXPECT_EQ(health_.DrvHealthEnumerate(0), u"Disk Driver     Healthy");
  EXPECT_EQ(health_.DrvHealthEnumerate(1), u"PCI(1F|2)\\     Repair Required");
  // With neither names nor a device path the row shows the handle alone, although this driver
  // reports Healthy.
  EXPECT_EQ(health_.DrvHealthEnumerate(2), StrFormat(u"Driver At Handle %x", Value(bare)));
  // A state that no text names, and a driver that cannot say, show the name alone.
  EXPECT_EQ(health_.DrvHealthEnumerate(3), u"Disk Driver");
  EXPECT_EQ(health_.DrvHealthEnumerate(4), u"Disk Driver");
  // The row past the last driver gives no value, which is how a caller finds the end.
  EXPECT_EQ(health_.DrvHealthEnumerate(5), std::nullopt);
}

TEST_F(DriverHealthTest, ChoosingADriverListsItsControllersAndChildrenAndPublishesTheirNumber) {
  FakeHealth first, second;
  const Handle disk = Controller();
  const Handle other = Controller();
  Driver(first);
  Driver(second);
  const Handle partition = Controller();
  // Three pairs out of all combinations of handles. The driver answers Unsupported for the rest,
  // so exactly three nodes are expected.
  second.states = {{{disk, nullptr}, DriverHealthStatus::Healthy},
                   {{disk, partition}, DriverHealthStatus::RepairRequired},
                   {{other, partition}, DriverHealthStatus{7}}};

  // Row 1 is the second driver. The first one, which manages nothing, must add no nodes.
  EXPECT_EQ(health_.DrvHealthSetCtrlCount(1), EFI_SUCCESS);
  ASSERT_EQ(health_.nodes().size(), 3u);
  EXPECT_EQ(health_.nodes()[0].controller, disk);
  EXPECT_EQ(health_.nodes()[0].child, nullptr);
  EXPECT_EQ(health_.nodes()[1].child, partition);
  EXPECT_EQ(health_.nodes()[2].controller, other);
  EXPECT_EQ(PublishedCount(), 3u);
  const auto* stored = firmware_.variables().Find(kDrvHealthCtrlCnt.name, kDrvHealthCtrlCnt.vendor);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->attributes, kVariableBootAccess);

  EXPECT_EQ(health_.DrvHealthListControllers(0), StrFormat(u"Controller %x Child 0     Healthy", Value(disk)));
  second.states[{disk, partition}] = DriverHealthStatus::Failed;  // read again for the row
  EXPECT_EQ(health_.DrvHealthListControllers(1),
            StrFormat(u"Controller %x Child %x     Failed", Value(disk), Value(partition)));
  EXPECT_EQ(health_.DrvHealthListControllers(2), StrFormat(u"Controller %x Child %x", Value(other), Value(partition)));
  EXPECT_EQ(health_.DrvHealthListControllers(3), std::nullopt);
  // The row stays in the list, but its status can't be read any more, so it gives no text.
  second.states.erase({disk, nullptr});
  EXPECT_EQ(health_.DrvHealthListControllers(0), std::nullopt);

  // The first driver manages nothing.
  EXPECT_EQ(health_.DrvHealthSetCtrlCount(0), EFI_SUCCESS);
  // Choosing again replaces the list and publishes 0, so the count of the earlier driver doesn't
  // linger.
  EXPECT_TRUE(health_.nodes().empty());
  EXPECT_EQ(PublishedCount(), 0u);
}

TEST_F(DriverHealthTest, ControllerNamesComeFromTheDriversFirstLanguage) {
  FakeHealth health;
  FakeNames names;
  const Handle disk = Controller();
  Driver(health, &names);
  // Without a child the fake answers "Disk 0", so the row shows that in place of the handle
  // numbers.
  health.states = {{{disk, nullptr}, DriverHealthStatus::ReconnectRequired}};
  EXPECT_EQ(health_.DrvHealthSetCtrlCount(0), EFI_SUCCESS);
  EXPECT_EQ(health_.DrvHealthListControllers(0), u"Disk 0     Reconnect Required");
}

TEST_F(DriverHealthTest, MessagesAreShownInOneBoxUpToFifteen) {
  std::vector<DriverHealthHiiMessage> messages;
  // Sixteen messages, one above the limit, so the last must not appear.
  for (StringId id = 1; id <= 16; ++id) messages.push_back({Package(0xA0), id, 0});
  messages[1].stringId = 0;  // missing, skipped
  // The empty entry that ends the list.
  messages.push_back({});
  health_.DrvHealthShowMessages(messages.data());
  ASSERT_EQ(needs_.boxes.size(), 1u);
  String expected;
  // The missing message 2 still counts towards the fifteen, so the box ends with 15 and holds
  // fourteen lines.
  for (StringId id : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) expected += StrFormat(u"message %d of a0\n", id);
  EXPECT_EQ(needs_.boxes[0].message, expected);
  EXPECT_EQ(needs_.boxes[0].title, u"engine 123");
  EXPECT_EQ(needs_.boxes[0].type, HealthBoxType::Notice);

  const DriverHealthHiiMessage none[] = {{}};
  // A list with only its end mark and a null list both open no box, so the count stays at 1.
  health_.DrvHealthShowMessages(none);
  health_.DrvHealthShowMessages(nullptr);
  EXPECT_EQ(needs_.boxes.size(), 1u);
}

class DriverHealthRepairTest : public DriverHealthTest {
 protected:
  // Gives the one controller a state and a message, then picks the driver. This replaces all
  // states, so whatever a test put there before is gone.
  void Choose(DriverHealthStatus status) {
    driverHealth_.states = {{{disk_, nullptr}, status}};
    driverHealth_.messages = {{Package(0xB0), 5, 0}};
    ASSERT_EQ(health_.DrvHealthSetCtrlCount(0), EFI_SUCCESS);
  }
  // Stands in for a boot service, which is called without any context, so it can only record into
  // the static calls_.
  static Status EFIAPI Connect(Handle, Handle*, const DevicePath*, Boolean recursive) {
    calls_.push_back(recursive ? "connect recursively" : "connect");
    return EFI_SUCCESS;
  }
  static Status EFIAPI Disconnect(Handle, Handle, Handle) {
    calls_.push_back("disconnect");
    return EFI_SUCCESS;
  }
  void Connections() {
    firmware_.system().bootServices->ConnectController = Connect;
    firmware_.system().bootServices->DisconnectController = Disconnect;
  }

  // Shared by all tests of the fixture and not reset between them, so a test clears it before use.
  static inline std::vector<std::string> calls_;
  FakeHealth driverHealth_;
  // The base class is complete by now, so its helpers may be called here. driver_ has to follow
  // driverHealth_, whose address it installs.
  Handle disk_ = Controller();
  Handle driver_ = Driver(driverHealth_);
  Control control_{.page = 4};
};

TEST_F(DriverHealthRepairTest, ARepairRunsAndItsMessagesAreShown) {
  Choose(DriverHealthStatus::RepairRequired);
  health_.DrvHealthRepair(control_, 0);
  EXPECT_EQ(driverHealth_.repairs, (std::vector<std::pair<Handle, Handle>>{{disk_, nullptr}}));
  ASSERT_EQ(needs_.boxes.size(), 1u);
  EXPECT_EQ(needs_.boxes[0].message, u"message 5 of b0\n");
}

TEST_F(DriverHealthRepairTest, AConfigurationFormBecomesTheItemsDestination) {
  // The form's package, 0xD0, belongs to page 2, which starts with a different parent and the flag
  // set, so that both changes can be seen.
  setup_.pages = {{.index = 0}, {.hii = Package(0xC0), .index = 1}, {.hii = Package(0xD0), .index = 2, .parent = 9}};
  setup_.pages[2].flags.offTopLevel = true;
  driverHealth_.form = Package(0xD0);
  Choose(DriverHealthStatus::ConfigurationRequired);
  health_.DrvHealthRepair(control_, 0);
  EXPECT_EQ(control_.destinationPage, 2);
  // The page is hung below the page of the chosen item, 4, so its old parent 9 is gone.
  EXPECT_EQ(setup_.pages[2].parent, 4);
  EXPECT_FALSE(setup_.pages[2].flags.offTopLevel);
  EXPECT_EQ(needs_.boxes.size(), 1u);

  // A repair that leaves the controller wanting configuration goes the same way.
  Control another{.page = 6};
  // The repair itself now moves the state to ConfigurationRequired, so the form must be looked up
  // after it and not only before.
  driverHealth_.afterRepair = DriverHealthStatus::ConfigurationRequired;
  driverHealth_.states[{disk_, nullptr}] = DriverHealthStatus::RepairRequired;
  Choose(DriverHealthStatus::RepairRequired);
  health_.DrvHealthRepair(another, 0);
  EXPECT_EQ(another.destinationPage, 2);
  EXPECT_EQ(setup_.pages[2].parent, 6);
}

TEST_F(DriverHealthRepairTest, AReconnectIsAskedFirst) {
  Connections();
  calls_.clear();
  Choose(DriverHealthStatus::ReconnectRequired);
  // The first round declines, and nothing may be disconnected. The second accepts with 0.
  needs_.answer = 1;
  health_.DrvHealthRepair(control_, 0);
  EXPECT_TRUE(calls_.empty());
  needs_.answer = 0;
  health_.DrvHealthRepair(control_, 0);
  // The order matters: the controller is released first, then connected again with its children.
  EXPECT_EQ(calls_, (std::vector<std::string>{"disconnect", "connect recursively"}));
  // One question per round. The driver's own message opens no further box here.
  ASSERT_EQ(needs_.boxes.size(), 2u);
  EXPECT_EQ(needs_.boxes[1].message, u"engine 124");
  EXPECT_EQ(needs_.boxes[1].type, HealthBoxType::Question);
}

TEST_F(DriverHealthRepairTest, ARebootRepairsWhatWaitsForRepairAndResetsCold) {
  const Handle second = Controller();
  driverHealth_.states = {{{disk_, nullptr}, DriverHealthStatus::RebootRequired},
                          {{second, nullptr}, DriverHealthStatus::RepairRequired}};
  ASSERT_EQ(health_.DrvHealthSetCtrlCount(0), EFI_SUCCESS);
  health_.DrvHealthRepair(control_, 0);
  // Only the controller waiting for repair is repaired. The one that wants the reboot gets no
  // repair call.
  EXPECT_EQ(driverHealth_.repairs, (std::vector<std::pair<Handle, Handle>>{{second, nullptr}}));
  EXPECT_TRUE(health_.nodes().empty());
  ASSERT_TRUE(firmware_.machine().reset());
  EXPECT_EQ(firmware_.machine().reset()->type, ResetType::Cold);
}

TEST_F(DriverHealthRepairTest, WithoutThePostManagerOrPastTheListNothingHappens) {
  Choose(DriverHealthStatus::RepairRequired);
  // The list has a single row, 0, so row 1 lies past its end.
  health_.DrvHealthRepair(control_, 1);
  needs_.postManager = false;
  // The row is valid this time, so the absent manager alone has to prevent the repair.
  health_.DrvHealthRepair(control_, 0);
  EXPECT_TRUE(driverHealth_.repairs.empty());
  EXPECT_TRUE(needs_.boxes.empty());
}

}  // namespace
