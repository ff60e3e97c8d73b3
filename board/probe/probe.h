// The parts of the probe that need neither a screen nor a keyboard: its pictures and fonts from the sections of its
// own file, its greetings from its own HII strings, and the tally of frames that the guard check compares.
#pragma once

#include <vector>

#include "board/probe/canvas.h"
#include "uefi/hii_string.h"
#include "uefi/own_sections.h"

// The languages of the probe's strings, in the order in which its screen lists them.
inline constexpr const char* kProbeLanguages[] = {"en-US", "fr-FR", "zh-cht", "chs",  "ja-JP",
                                                  "de-DE", "es-ES", "ru-RU",  "ko-KR"};

// EFI_NOT_FOUND when a picture or a face chain has no section.
Result<ProbeResources> ProbeResourcesFrom(const std::vector<OwnSection>& sections);

// The string without its terminator.
Result<String> HiiStringRead(const HiiStringProtocol& strings, HiiHandle handle, StringId id, const char* language);

// The language's name and the greeting, in every language of `kProbeLanguages`.
Result<std::vector<ProbeGreeting>> ProbeGreetingsRead(const HiiStringProtocol& strings, HiiHandle handle);

// Each frame's checksum against the first frame's.
class FrameTally {
 public:
  void Add(uint32_t checksum);

  size_t frames() const { return frames_; }
  size_t differing() const { return differing_; }
  uint32_t first() const { return first_; }
  bool identical() const { return frames_ > 0 && differing_ == 0; }

 private:
  size_t frames_ = 0;
  size_t differing_ = 0;
  uint32_t first_ = 0;
};
