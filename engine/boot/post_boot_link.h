// The boot options and their launcher as the POST hand-over reaches them.
#pragma once

#include "engine/boot/boot_launch.h"
#include "engine/boot/boot_options.h"
#include "engine/post/post_needs.h"

class PostBootLink final : public PostBootOptions {
 public:
  PostBootLink(BootOptions& options, BootLauncher& launcher) : options_(options), launcher_(launcher) {}

  std::vector<PostKeyOption> KeyOptions() override {
    std::vector<PostKeyOption> keys;
    for (const KeyOption& key : options_.keyOptions()) {
      keys.push_back({.scanCode = key.scanCode,
                      .character = static_cast<char16_t>(key.unicodeChar),
                      .shiftState = key.shiftState,
                      .optionNumber = key.optionNumber});
    }
    return keys;
  }
  void BootOptionsEnumerate() override { options_.BootOptionsEnumerate(); }
  bool BootOptionActive(uint16_t number) override {
    const BootOption* option = options_.BootOptionFind(number);
    return option && option->active();
  }
  bool BootOptionLegacySkipped(uint16_t number) override { return launcher_.LegacyOptionSkipped(number); }
  Status BootOptionLaunchByNumber(uint16_t number, std::span<const uint16_t> run) override {
    return launcher_.BootOptionLaunchByNumber(number, run);
  }
  Status BootFromRemovable(StringView path) override { return launcher_.BootFromRemovable(path); }
  Status BootFromFilePath(const Guid& file) override { return launcher_.BootFromFilePath(file); }

 private:
  BootOptions& options_;
  BootLauncher& launcher_;
};
