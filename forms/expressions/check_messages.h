// How a failed form check reaches the user: a message box of the post-manager protocol.
#pragma once

#include "uefi/status.h"

struct CheckMessage {
  StringId title;  // of the engine's own strings
  HiiHandle hii;   // the package list that holds `text`
  StringId text;
};

class CheckMessages {
 public:
  virtual ~CheckMessages() = default;

  // False when no message box can be shown.
  virtual bool Show(const CheckMessage& message) = 0;
};
