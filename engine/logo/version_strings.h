// The engine's version strings: the title line and the version line of the screen header, rewritten in every
// language from their templates with the firmware's version record.
#pragma once

#include "engine/engine_strings.h"
#include "engine/variables/post_manager_state.h"

class VersionStrings {
 public:
  VersionStrings(EngineStrings& strings, const PostManagerState& languages)
      : strings_(strings), languages_(languages) {}

  // Rewrites the version line and the title line in every language, stopping at the first language that lacks one.
  void VersionStringsBuild();
  // Rewrites the version line alone; for the start of the graphical setup.
  void SignOnStringsBuild();

  // The version line's four numbers, as the templates print them.
  struct Version {
    uint32_t major, minor, build, year;
  };
  static Version FirmwareVersion();

 private:
  bool VersionLineBuild(std::string_view language, const Version& version);

  EngineStrings& strings_;
  const PostManagerState& languages_;
};
