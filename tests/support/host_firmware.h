// A whole firmware life on the host. A test creates one (in its fixture, before anything that uses the firmware),
// which points gSystem, gBoot and gRuntime at it for as long as it lives and releases everything when it goes, so
// that every test starts on a freshly powered machine.
//
//   HostFirmware firmware;
//   const ImageRun run = firmware.StartDriver(DriverEntry);
//   firmware.Advance(Milliseconds(500));   // fires the timers that fall due, in order
//   EXPECT_EQ(firmware.variables().Find(u"Timeout", kGlobalVariableGuid)->data, ...);
//   firmware.faults().FailNth("SetVariable", 1, EFI_DEVICE_ERROR, u"Setup");
//
// Besides the core services below, each life starts the registered services (host_service.h): the HII services
// with firmware volumes (hii/host_hii.h) and the consoles with the display (host_consoles.h). Storage is made by the
// test: file system volumes (host_volume.h) and block devices (host_block_device.h).
//
// Misuse of the firmware that real firmware would not survive (a wrong TPL, a double free, a wait that never ends)
// fails the running test.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "tests/support/host_events.h"
#include "tests/support/host_faults.h"
#include "tests/support/host_images.h"
#include "tests/support/host_machine.h"
#include "tests/support/host_pool.h"
#include "tests/support/host_protocols.h"
#include "tests/support/host_service.h"
#include "tests/support/host_variables.h"
#include "uefi/system_table.h"

class HostFirmware {
 public:
  HostFirmware();
  HostFirmware(const HostFirmware&) = delete;
  ~HostFirmware();

  // The one that is alive; there is never more than one.
  static HostFirmware& Current();
  static bool Alive();

  SystemTable& system() { return system_; }
  HostPool& pool() { return *pool_; }
  HostEvents& events() { return *events_; }
  HostProtocols& protocols() { return *protocols_; }
  HostMachine& machine() { return *machine_; }
  HostVariables& variables() { return *variables_; }
  HostImages& images() { return *images_; }
  HostFaults& faults() { return faults_; }
  // A service from the registration point, by its name; null when none has that name.
  HostService* FindService(std::string_view name) const;

  Tpl tpl() const { return events_->tpl(); }
  void Advance(Duration time) { events_->Advance(time); }
  ImageRun StartDriver(ImageEntry entry, DriverOptions options = {}) {
    return images_->StartDriver(std::move(entry), std::move(options));
  }

  Status InstallConfigurationTable(const Guid* guid, void* table);

 private:
  void FillTables();
  void StartServices();

  SystemTable system_{};
  BootServices boot_{};
  RuntimeServices runtime_{};
  std::vector<ConfigurationTable> configurationTables_;
  HostFaults faults_;

  std::unique_ptr<HostPool> pool_;
  std::unique_ptr<HostEvents> events_;
  std::unique_ptr<HostProtocols> protocols_;
  std::unique_ptr<HostMachine> machine_;
  std::unique_ptr<HostVariables> variables_;
  std::unique_ptr<HostImages> images_;
  std::vector<std::pair<std::string, std::unique_ptr<HostService>>> services_;
};

// Fails the running test: the code did something that real firmware forbids.
void ReportMisuse(std::string_view what);
// Reports a call of `service` above the highest task priority at which UEFI allows it.
void CheckTplAtMost(Tpl highest, std::string_view service);
