// `ActivationListener`: how a row of a list tells the list that made it that the user chose it. The list gives each
// row a listener and an argument (the row's index); the row calls the listener with that argument when it is
// activated, by Enter or by a click.
#pragma once

#include <cstdint>

#include "gui/kit/ref.h"

class ActivationListener : public RefCounted {
 public:
  virtual void OnActivated(uint32_t argument) = 0;
};
