// The boot-flow table: for each boot-flow value (from the BootFlow or TPMBootFlow variable) the setup page to open,
// whether booting may go on, and what to do once every boot option has failed.
#pragma once

#include <array>
#include <optional>

#include "uefi/base.h"
#include "uefi/status.h"

// The boot-flow values that the engine itself sets or reads; other drivers write the table's other values.
enum class BootFlowValue : uint32_t {
  Normal = 0,
  FirmwareUi = 4,  // OsIndications asked for the firmware user interface
  NoBoot = 5,
  BootMenu = 6,  // F8
  Keep = 7,      // the hand-over stops
  KeyOption = 0xA,
  ImageShow = 0xB,
  HotKeyChecker = 0x1005,   // a hot key that a hot-key checker claimed
  FirmwareUpdate = 0xA001,  // EnterBriskUpdate
  FirmwareUpdateOther = 0xA002,
};

class PostManager;
struct BootFlowEntry;
using BootFlowCallback = Status (*)(PostManager& post, const BootFlowEntry& row);

struct BootFlowEntry {
  uint32_t flow;
  // The setup page to open: class and subclass of its form set and its form id; class 0 means no page.
  uint16_t classId = 0;
  uint16_t subclass = 0;
  uint16_t formId = 0;
  StringId message = 0;
  uint16_t messageSeconds = 0;
  bool selectPage = false;        // open the page before setup starts
  bool useStatus = false;         // `BootFlowHandle` gives the callback's status, else EFI_UNSUPPORTED
  bool stopAfterFailure = false;  // the "No option to boot to." loop follows the last failure
  bool fallback = false;          // the removable-media path and the firmware file follow the last failure
  bool noWait = false;            // no hot-key wait, and no setup
  BootFlowCallback callback = nullptr;
};

inline constexpr size_t kBootFlowRows = 13;
using BootFlowTable = std::array<BootFlowEntry, kBootFlowRows>;

// The table as the engine starts with it; the hot-key checker row gets its callback at run time.
BootFlowTable BootFlowTableDefault();
