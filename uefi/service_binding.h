// The service binding protocol that a network driver puts on a NIC's handle: it makes and unmakes the children that
// carry one instance of its protocol each.
#pragma once

#include "uefi/status.h"

struct ServiceBindingProtocol {
  // Makes a child on a new handle when `*child` is null, else adds the protocol to that handle.
  Status(EFIAPI* CreateChild)(ServiceBindingProtocol* self, Handle* child);
  Status(EFIAPI* DestroyChild)(ServiceBindingProtocol* self, Handle child);
};
static_assert(sizeof(ServiceBindingProtocol) == 2 * 8);
