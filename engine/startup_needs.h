// What the driver's start-up needs of units that are built elsewhere: the variable cache, the text screen, the
// POST screen and the protocols that the engine installs. The engine holds each as a pointer that stays null until
// its unit joins the composition; start-up then skips that step and logs that it did.
#pragma once

#include <vector>

#include "uefi/guid.h"
#include "uefi/status.h"

// The variable cache with its defaults.
class StartupVariableCache {
 public:
  // Builds the cache from storage, with no source of defaults.
  virtual Status VarCacheBuild() = 0;
  // Frees every buffer of the cache.
  virtual void VarCacheRelease() = 0;
  // A copy of the cached value of an engine variable; empty when it has none.
  virtual std::vector<uint8_t> VarCacheGetCopy(uint32_t index) = 0;

 protected:
  ~StartupVariableCache() = default;
};

// The text screen and its console.
class StartupTextScreen {
 public:
  // The two text screen buffers, with attribute 7.
  virtual void ScreenBuffersCreate() = 0;
  // Runs whenever a Graphics Output protocol arrives.
  virtual void GopLocate() = 0;

 protected:
  ~StartupTextScreen() = default;
};

// The POST screen, which starts once the consoles have arrived.
class StartupPostScreen {
 public:
  virtual void PostScreenStart() = 0;
  // The Key#### hot-key options.
  virtual void BootKeyOptionsLoad() = 0;

 protected:
  ~StartupPostScreen() = default;
};

// The form browser that the engine installs next to its post manager, and the clean-up calls of the units behind it.
class StartupProtocols {
 public:
  // Removes a Form Browser 2 protocol that another driver installed.
  virtual void FormBrowserUninstallOthers() = 0;
  virtual const Guid& FormBrowserGuid() = 0;
  virtual void* FormBrowser() = 0;
  // The refresh events of the parsed forms, the FORM_CLOSE callbacks and the parsed tables.
  virtual void ParsedFormsRelease() = 0;

 protected:
  ~StartupProtocols() = default;
};
