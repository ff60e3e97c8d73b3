// What the boot options and the launcher get from the rest of the engine: the variable cache's orders, the status
// codes, the end of the disks' security sessions, the logo and its ACPI table, the text screen that a launch starts
// with and leaves, and the Secure Boot violation boxes that a refused image brings up. The legacy side is added
// over this by `LegacyBootNeeds`.
#pragma once

#include "engine/boot/status_codes.h"
#include "engine/engine_strings.h"
#include "engine/hdd/hdd_security.h"
#include "engine/logo/post_screen.h"
#include "engine/post/post_manager.h"
#include "engine/variables/variable_cache.h"
#include "forms/text/text_post_boxes.h"
#include "forms/text/text_screen.h"

class BootLaunchLink {
 public:
  // The text screen that a launch starts with.
  static constexpr size_t kLaunchColumns = 100;
  static constexpr size_t kLaunchRows = 31;

  struct Units {
    VariableCache& cache;
    HddSecurity& disks;
    PostLogoScreen& logo;
    TextScreen& screen;
    TextPostBoxes& boxes;
    PostSession& session;
    EngineStrings& strings;
  };
  // The units are only bound here: some of them are made after the boot options.
  explicit BootLaunchLink(Units units) : units_(units) {}
  BootLaunchLink(const BootLaunchLink&) = delete;

  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index) { return units_.cache.VarReadCachedOrStored(index); }
  void VarCacheReloadOne(VariableIndex index) { units_.cache.VarCacheReloadOne(index); }

  void ReportStatusCode(uint32_t type, uint32_t value) { codes_.Report(type, value); }
  void HddSecFinishAll() { (void)units_.disks.HddSecFinishAll(); }
  // An image that did not load: the violation box, for a refusal by Secure Boot only.
  void BootFailureBox(Status status) { SecureBootViolationBox(status); }
  void LegacyBootFailureBox(Status status) { SecureBootViolationNotice(status); }
  void TextScreenForLaunch() { units_.screen.SetGridSize(kLaunchColumns, kLaunchRows); }
  void TextScreenAfterFailedStart();
  void GopClearScreen() { units_.logo.GopClearScreen(); }
  // Back to the resolution that the POST screen drew in, when the mode has changed since.
  void GopRestorePostResolution();
  void BootLogoMarkNotShown() { units_.logo.BgrtMarkNotDisplayed(); }
  void BootLogoTableRemove() { units_.logo.BgrtRemove(); }
  void ConsoleToTextForLegacy();

  // For EFI_SECURITY_VIOLATION and EFI_ACCESS_DENIED: the box, shown in setup's state, after which the logo counts
  // as gone. The notice shows the same box for EFI_SECURITY_VIOLATION only and leaves the state and the logo alone.
  void SecureBootViolationBox(Status status);
  void SecureBootViolationNotice(Status status);

 private:
  void ViolationBoxShow();

  Units units_;
  StatusCodes codes_;
};
