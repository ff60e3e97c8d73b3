// Option variables from outside bytes: the input is cut into Boot####, Driver####, Key####, BootOrder and
// DriverOrder variables, which are enumerated and launched. Nothing reads past a variable, a malformed option never
// costs a good one its place, and the rewritten orders name every option exactly once.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/boot/boot_launch.h"
#include "engine/setup_engine.h"
#include "tests/host/engine/boot/boot_fixture.h"
#include "uefi/text.h"

namespace {

// A broken rule names its line, so that a finding says which rule it broke.
void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "boot options fuzz: the check on line %d failed\n", line);
  std::abort();
}

// Each variable is a one-byte kind and number, a one-byte size, then that many bytes.
constexpr const char16_t* kNames[] = {u"Boot0001", u"Boot0002",  u"boot0003",    u"Driver0001", u"Key0000",
                                      u"Key0001",  u"BootOrder", u"DriverOrder", u"BootNext"};

bool ParsesAsOption(Bytes bytes) { return static_cast<bool>(LoadOptionParse(bytes)); }

void CheckOrder(StringView name, const std::vector<BootOption>& options) {
  const HostVariable* stored = HostFirmware::Current().variables().Find(name, kGlobalVariableGuid);
  const std::vector<uint16_t> order = stored ? OrderEntries(stored->data) : std::vector<uint16_t>{};
  Check(order.size() == options.size());
  for (const BootOption& option : options) {
    Check(std::count(order.begin(), order.end(), option.number) == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One firmware life for every input; each input starts from an empty variable store.
  static HostFirmware& firmware = *new HostFirmware;
  static boot_test::FakeCollation& collation = *new boot_test::FakeCollation;
  static InstalledProtocol& installed =
      *new InstalledProtocol(*InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &collation.protocol()));
  static const Handle engineImage = firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; }).image;
  (void)installed;
  for (const VariableName& name : VariableNames()) name.variable().Delete();

  ByteReader in(Bytes(data, size));
  size_t wellFormedBoot = 0;
  while (!in.AtEnd()) {
    const auto kind = in.U8();
    const auto length = in.U8();
    if (!kind || !length) break;
    const auto bytes = in.Bytes(std::min<size_t>(*length, in.Remaining()));
    if (!bytes) break;
    const char16_t* name = kNames[*kind % std::size(kNames)];
    if (firmware.variables().Find(name, kGlobalVariableGuid)) continue;
    firmware.variables().Seed(name, kGlobalVariableGuid, kVariableNvBootRuntime, *bytes);
    const bool bootOption = EqualIgnoringCase(StringView(name).substr(0, 4), u"Boot") && OptionNumberOf(name, 4);
    if (bootOption && ParsesAsOption(*bytes)) ++wellFormedBoot;
  }

  boot_test::RecordingNeeds needs;
  BootOptions options(needs);
  Check(Succeeded(options.BootOptionsEnumerate()));
  Check(options.bootOptions().size() == wellFormedBoot);
  CheckOrder(u"BootOrder", options.bootOptions());
  CheckOrder(u"DriverOrder", options.driverOptions());
  for (const KeyOption& key : options.keyOptions()) Check(options.BootOptionFind(key.optionNumber) != nullptr);

  // No image is registered: every launch fails, whatever the path holds, and leaves no BootCurrent behind.
  HookTable hooks;
  const BuildConfiguration build{.name = "fuzz", .hooks = &hooks};
  SetupEngine engine(engineImage, build);
  BootLauncher launcher(engine, options, needs);
  launcher.BootNextLaunch();
  launcher.LaunchAll();
  Check(!firmware.variables().Find(u"BootCurrent", kGlobalVariableGuid));
  return 0;
}
