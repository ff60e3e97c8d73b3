// The box that reports a limit of the setup data. It is shown by the post-manager's information box, which the
// parser does not own.
#pragma once

#include "uefi/status.h"

class UnrecoverableErrorBox {
 public:
  virtual ~UnrecoverableErrorBox() = default;
  // Shows the box until a key or the time-out; a failure lets the caller write the message to the console instead.
  virtual Status Show(StringView title, StringView message, uint32_t timeoutSeconds) = 0;
};
