// The reference board's platform driver: the console control and key-code protocols, the pointer over the USB
// tablet, the image source, the POST screen's EDID and firmware version, the answers for the write-protected global
// variables, the variables of a new machine, the board's hardware answers, the fan controller's health, the legacy
// BIOS stand-in, the lockable disk, the security and legacy-region services, the fast boot path, the processor's
// firmware services, the PPPoE shim under the IP stack, the older IPv4 configuration on each NIC, the monitor chip with
// the board's information services, and the board's main form set.

#include "board/boot/fast_boot.h"
#include "board/devices/console_input.h"
#include "board/devices/hardware_answers.h"
#include "board/devices/image_library.h"
#include "board/devices/usb_pointer.h"
#include "board/devices/variable_answers.h"
#include "board/forms/board_forms.h"
#include "board/health/board_health.h"
#include "board/legacy/board_legacy_bios.h"
#include "board/monitor/board_sensors.h"
#include "board/network/ip4_config_layer.h"
#include "board/platform/post_platform.h"
#include "board/pppoe/pppoe_shim.h"
#include "board/processor/board_processor.h"
#include "board/security/board_security.h"
#include "board/seeds/board_seeds.h"
#include "board/storage/lockable_disk.h"
#include "uefi/debug.h"

namespace {

struct Board {
  HardwareAnswers hardware;
  InstalledProtocol hardwareInstalled;
  std::unique_ptr<ConsoleInput> console;
  std::unique_ptr<UsbPointer> pointer;
  std::unique_ptr<BoardSeeds> seeds;
  std::unique_ptr<PostPlatform> postPlatform;
  std::unique_ptr<BoardHealth> health;
  std::unique_ptr<BoardLegacyBios> legacyBios;
  std::unique_ptr<LockableDisk> lockableDisk;
  std::unique_ptr<BoardSecurity> security;
  std::unique_ptr<board::FastBoot> fastBoot;
  std::unique_ptr<board::BoardProcessor> processor;
  std::unique_ptr<PppoeShim> pppoeShim;
  std::unique_ptr<Ip4ConfigLayer> ip4Config;
  std::unique_ptr<BoardSensors> sensors;
  std::unique_ptr<board_forms::BoardForms> forms;
};

// Each step reports its failure and the others still run: a board without a tablet still has a keyboard.
void Report(std::string_view what, Status status) {
  if (Failed(status)) DebugPrint("board: %a failed: %r", what, status);
}

}  // namespace

Status BoardDriverEntry(Handle image, SystemTable* system) {
  SystemTableAttach(system);
  // The driver stays resident for the rest of boot services; what it installs is never taken back.
  static Board board;

  auto hardware = InstalledProtocol::Install(board.hardware.protocol());
  Report("hardware answers", hardware.status());
  if (hardware) board.hardwareInstalled = *std::move(hardware);

  Report("variable answers", VariableAnswersInstall());

  auto console = ConsoleInput::Start();
  Report("console input", console.status());
  if (console) board.console = *std::move(console);

  auto pointer = UsbPointer::Start();
  Report("pointer", pointer.status());
  if (pointer) board.pointer = *std::move(pointer);

  Report("image source", ImageSourceInstall());

  // After the variable answers, which keep the seeded hot-key wait in step with later writes.
  auto seeds = BoardSeeds::Plant(image);
  Report("seed variables", seeds.status());
  if (seeds) board.seeds = *std::move(seeds);

  auto postPlatform = PostPlatform::Start();
  Report("POST platform", postPlatform.status());
  if (postPlatform) board.postPlatform = *std::move(postPlatform);
  auto health = BoardHealth::Start();
  Report("fan controller health", health.status());
  if (health) board.health = *std::move(health);
  auto legacyBios = BoardLegacyBios::Start();
  Report("legacy BIOS", legacyBios.status());
  if (legacyBios) board.legacyBios = *std::move(legacyBios);
  auto lockableDisk = LockableDisk::Start();
  Report("lockable disk", lockableDisk.status());
  if (lockableDisk) board.lockableDisk = *std::move(lockableDisk);
  auto security = BoardSecurity::Start(board.hardware);
  Report("security services", security.status());
  if (security) board.security = *std::move(security);
  auto fastBoot = board::FastBoot::Start(image);
  Report("fast boot", fastBoot.status());
  if (fastBoot) board.fastBoot = *std::move(fastBoot);
  auto processor = board::BoardProcessor::Start(board.hardware);
  Report("processor services", processor.status());
  if (processor) board.processor = *std::move(processor);
  auto pppoeShim = PppoeShim::Start();
  Report("PPPoE shim", pppoeShim.status());
  if (pppoeShim) board.pppoeShim = *std::move(pppoeShim);
  auto ip4Config = Ip4ConfigLayer::Start();
  Report("older IPv4 configuration", ip4Config.status());
  if (ip4Config) board.ip4Config = *std::move(ip4Config);
  auto sensors = BoardSensors::Start(board.hardware);
  Report("monitor and board information", sensors.status());
  if (sensors) board.sensors = *std::move(sensors);
  // The form set's strings are the package list that the image carries.
  const auto* strings = ProtocolOn<const HiiPackageListHeader>(image, HiiPackageListProtocol::kGuid);
  if (!strings || !board.sensors) {
    Report("main form set", EFI_NOT_FOUND);
  } else {
    auto forms = board_forms::BoardForms::Start(
        Bytes(reinterpret_cast<const uint8_t*>(strings), strings->packageLength), *board.sensors);
    Report("main form set", forms.status());
    if (forms) board.forms = *std::move(forms);
  }
  DebugPrint("board: platform services started");
  return EFI_SUCCESS;
}
