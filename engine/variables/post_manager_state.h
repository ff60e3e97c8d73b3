// What the variable cache reads of the post manager: how far the hand-over has come, and the languages that the
// setup offers, whose positions stand for the setup language in the forms.
#pragma once

#include <string_view>

#include "uefi/base.h"

enum class PostState : uint16_t {
  StartUp = 0,
  TextPostScreen = 1,
  LogoPostScreen = 2,
  HotKeyPhase = 3,
  EnteringSetup = 4,
  InSetup = 5,
  BootMenuRequested = 6,
  Booting = 7,
};

class PostManagerState {
 public:
  virtual ~PostManagerState() = default;

  virtual PostState CurrentPostState() const = 0;

  // The language list, in the order of the platform's language codes.
  virtual size_t LanguageCount() const = 0;
  // An ASCII code such as "en-US", without a terminator; empty past the end.
  virtual std::string_view LanguageCode(size_t position) const = 0;
};
