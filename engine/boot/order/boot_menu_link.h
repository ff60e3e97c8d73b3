// The boot menu over the engine: the cache, the hand-over's "Enter Setup" choice, the launcher, and the passwords,
// which run the before-setup hooks and refuse the menu to the user level. The text screen's size belongs to a unit
// that this driver does not have yet; until it comes the menu goes on without it.
#pragma once

#include "engine/boot/boot_launch.h"
#include "engine/boot/order/order_needs.h"
#include "engine/post/post_manager.h"
#include "engine/variables/variable_cache.h"

class EngineBootMenuNeeds final : public BootMenuNeeds {
 public:
  EngineBootMenuNeeds(VariableCache& cache, PostManager& post, BootLauncher& launcher, PostPasswords& passwords)
      : cache_(cache), post_(post), launcher_(launcher), passwords_(passwords) {}

  Status GuiSetupEnterNotify() override { return passwords_.SetupEntryAuthorize(); }
  Status VarCacheRebuild() override { return cache_.VarCacheBuild(cache_.VarCacheStd()); }
  void TextScreenSizeSet(size_t, size_t) override {}
  bool EnterSetupFlag() const override { return post_.session().enterSetup; }
  Status BootLaunchEntry(size_t n) override { return launcher_.BootLaunchEntry(n); }

 private:
  VariableCache& cache_;
  PostManager& post_;
  BootLauncher& launcher_;
  PostPasswords& passwords_;
};
