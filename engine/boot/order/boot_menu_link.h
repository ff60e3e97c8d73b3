// The boot menu over the engine: the cache, the hand-over's "Enter Setup" choice and the launcher. The graphical
// setup's enter signal and the text screen's size belong to units that this driver does not have yet; until they
// come the menu goes on without them.
#pragma once

#include "engine/boot/boot_launch.h"
#include "engine/boot/order/order_needs.h"
#include "engine/post/post_manager.h"
#include "engine/variables/variable_cache.h"

class EngineBootMenuNeeds final : public BootMenuNeeds {
 public:
  EngineBootMenuNeeds(VariableCache& cache, PostManager& post, BootLauncher& launcher)
      : cache_(cache), post_(post), launcher_(launcher) {}

  void GuiSetupEnterNotify() override {}
  Status VarCacheRebuild() override { return cache_.VarCacheBuild(cache_.VarCacheStd()); }
  void TextScreenSizeSet(size_t, size_t) override {}
  bool EnterSetupFlag() const override { return post_.session().enterSetup; }
  Status BootLaunchEntry(size_t n) override { return launcher_.BootLaunchEntry(n); }

 private:
  VariableCache& cache_;
  PostManager& post_;
  BootLauncher& launcher_;
};
