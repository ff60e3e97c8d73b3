// The way of the POST hand-over into the graphical setup. The engine is made before the setup that runs on it, so
// the hand-over is given this link, which makes the graphical setup over the driver's engine on its first use.
#pragma once

#include <memory>
#include <optional>

#include "engine/post/post_needs.h"
#include "gui/setup/graphical_setup.h"

class GraphicalSetupEntry final : public PostSetupEntry {
 public:
  explicit GraphicalSetupEntry(std::unique_ptr<SetupEngine>& engine) : engine_(engine) {}

  Status GuiSetupRun() override {
    if (!engine_) return EFI_NOT_READY;
    if (!setup_) setup_.emplace(*engine_);
    return setup_->GuiSetupRun();
  }
  // Before the engine goes.
  void Forget() { setup_.reset(); }

 private:
  std::unique_ptr<SetupEngine>& engine_;
  std::optional<GuiSetup> setup_;
};
