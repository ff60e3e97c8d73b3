/*
 * Brings up one firmware life at a time: the parts that implement the services, the system, boot
 * and runtime tables that point to their functions, and then the registered host services. The
 * table functions carry no context, so they reach the firmware through gCurrent. Host services
 * register by name, and each new firmware starts them; destruction takes everything down in
 * reverse. Code that changes a table must renew its checksum afterwards.
 */
#include "tests/support/host_firmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace {

constexpr uint64_t kSystemTableSignature = 0x5453'5953'2049'4249;      // "IBI SYST"
constexpr uint64_t kBootServicesSignature = 0x5652'4553'544F'4F42;     // "BOOTSERV"
constexpr uint64_t kRuntimeServicesSignature = 0x5652'4553'544E'5552;  // "RUNTSERV"
constexpr uint32_t kUefiRevision = 2 << 16 | 70;
constexpr uint32_t kFirmwareRevision = 0x0001'0000;
constexpr char16_t kFirmwareVendor[] = u"SetupUi host";

HostFirmware* gCurrent = nullptr;

// A function-local static exists from its first use, so registrations made during static
// initialization in other sources can rely on it. Being a map, it yields the services in name
// order.
std::map<std::string, HostServiceStart, std::less<>>& Registry() {
  static std::map<std::string, HostServiceStart, std::less<>> registry;
  return registry;
}

// Each entry is the effect of one byte on the remainder, worked out bit by bit from the lowest.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  constexpr uint32_t kPolynomial = 0xEDB8'8320;
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < table.size(); ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = value & 1 ? (value >> 1) ^ kPolynomial : value >> 1;
    table[i] = value;
  }
  return table;
}();

Status EFIAPI CalculateCrc32(const void* data, size_t size, uint32_t* crc) {
  if (!data || !size || !crc) return EFI_INVALID_PARAMETER;
  uint32_t value = UINT32_MAX;
  for (const uint8_t byte : Bytes(static_cast<const uint8_t*>(data), size)) {
    value = kCrcTable[(value ^ byte) & 0xFF] ^ (value >> 8);
  }
  *crc = ~value;
  return EFI_SUCCESS;
}

void EFIAPI CopyMem(void* destination, const void* source, size_t size) {
  if (size) std::memmove(destination, source, size);
}
void EFIAPI SetMem(void* buffer, size_t size, uint8_t value) {
  if (size) std::memset(buffer, value, size);
}

Status EFIAPI InstallConfigurationTable(const Guid* guid, void* table) {
  return HostFirmware::Current().InstallConfigurationTable(guid, table);
}

// What the host does not offer.
Status EFIAPI GetMemoryMap(size_t*, MemoryDescriptor*, size_t*, size_t*, uint32_t*) { return EFI_UNSUPPORTED; }
Status EFIAPI ExitBootServices(Handle, size_t) { return EFI_UNSUPPORTED; }
Status EFIAPI ConnectController(Handle, Handle*, const DevicePath*, Boolean) { return EFI_UNSUPPORTED; }
Status EFIAPI DisconnectController(Handle, Handle, Handle) { return EFI_UNSUPPORTED; }

void Checksum(TableHeader& header) {
  // The field lies inside the checksummed bytes, so it must be 0 while they are read.
  header.crc32 = 0;
  CalculateCrc32(&header, header.headerSize, &header.crc32);
}

}  // namespace

HostServiceRegistration::HostServiceRegistration(std::string_view name, HostServiceStart start) {
  if (!Registry().emplace(std::string(name), std::move(start)).second) Panic("two host services of one name");
}

// Records a test failure but returns, so callers go on and must still leave a sound state.
void ReportMisuse(std::string_view what) { ADD_FAILURE() << "The firmware was misused: " << what; }

void CheckTplAtMost(Tpl highest, std::string_view service) {
  if (gCurrent && gCurrent->tpl() > highest) ReportMisuse(std::string(service) + " above its highest task priority");
}

HostFirmware& HostFirmware::Current() {
  if (!gCurrent) Panic("no host firmware is alive");
  return *gCurrent;
}

bool HostFirmware::Alive() { return gCurrent != nullptr; }

HostFirmware::HostFirmware() {
  if (gCurrent) Panic("a second host firmware while one is alive");
  // Set before anything else is built, since the table functions and InjectedFault look the
  // firmware up here.
  gCurrent = this;
  pool_ = std::make_unique<HostPool>();
  events_ = std::make_unique<HostEvents>();
  protocols_ = std::make_unique<HostProtocols>();
  machine_ = std::make_unique<HostMachine>();
  variables_ = std::make_unique<HostVariables>();
  images_ = std::make_unique<HostImages>();
  FillTables();
  SystemTableAttach(&system_);
  StartServices();
}

// Services go first, last started first, while the boot services they use to uninstall their
// devices still work. The globals are cleared last for the same reason.
HostFirmware::~HostFirmware() {
  while (!services_.empty()) services_.pop_back();
  images_.reset();
  variables_.reset();
  machine_.reset();
  protocols_.reset();
  events_.reset();
  pool_.reset();
  gSystem = nullptr;
  gBoot = nullptr;
  gRuntime = nullptr;
  gCurrent = nullptr;
}

// Each checksum follows the last write to its table. The machine part fills in both the boot and
// the runtime table, so the runtime checksum has to wait for it as well as for the variables.
void HostFirmware::FillTables() {
  boot_.header = {kBootServicesSignature, kUefiRevision, sizeof(BootServices), 0, 0};
  pool_->Fill(boot_);
  events_->Fill(boot_);
  protocols_->Fill(boot_);
  images_->Fill(boot_);
  machine_->Fill(boot_, runtime_);
  boot_.CalculateCrc32 = CalculateCrc32;
  boot_.CopyMem = CopyMem;
  boot_.SetMem = SetMem;
  boot_.InstallConfigurationTable = ::InstallConfigurationTable;
  boot_.GetMemoryMap = GetMemoryMap;
  boot_.ExitBootServices = ExitBootServices;
  boot_.ConnectController = ConnectController;
  boot_.DisconnectController = DisconnectController;
  Checksum(boot_.header);

  runtime_.header = {kRuntimeServicesSignature, kUefiRevision, sizeof(RuntimeServices), 0, 0};
  variables_->Fill(runtime_);
  Checksum(runtime_.header);

  system_.header = {kSystemTableSignature, kUefiRevision, sizeof(SystemTable), 0, 0};
  system_.firmwareVendor = kFirmwareVendor;
  system_.firmwareRevision = kFirmwareRevision;
  system_.bootServices = &boot_;
  system_.runtimeServices = &runtime_;
  Checksum(system_.header);
}

void HostFirmware::StartServices() {
  // A service joins the list once its start function returns, so while starting it can find only
  // those whose names sort before its own.
  for (const auto& [name, start] : Registry()) services_.emplace_back(name, start(*this));
}

HostService* HostFirmware::FindService(std::string_view name) const {
  const auto found = std::find_if(services_.begin(), services_.end(), [&](auto& entry) { return entry.first == name; });
  return found == services_.end() ? nullptr : found->second.get();
}

Status HostFirmware::InstallConfigurationTable(const Guid* guid, void* table) {
  if (!guid) return EFI_INVALID_PARAMETER;
  const auto found = std::find_if(configurationTables_.begin(), configurationTables_.end(),
                                  [&](const ConfigurationTable& entry) { return entry.vendorGuid == *guid; });
  if (!table) {
    if (found == configurationTables_.end()) return EFI_NOT_FOUND;
    configurationTables_.erase(found);
  } else if (found != configurationTables_.end()) {
    found->vendorTable = table;
  } else {
    configurationTables_.push_back({*guid, table});
  }
  // Adding an entry may move the array, so the pointer is stored again along with the count.
  system_.configurationTable = configurationTables_.data();
  system_.numberOfTableEntries = configurationTables_.size();
  Checksum(system_.header);
  // Signalled last, so that notifications find the new table in place; a removal signals too.
  events_->SignalGroup(*guid);
  return EFI_SUCCESS;
}
