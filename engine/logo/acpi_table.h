// The ACPI Table protocol, through which the POST screen publishes the boot logo's table.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct AcpiTableProtocol {
  static constexpr Guid kGuid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;

  // The firmware copies the table; the key names the copy.
  Status(EFIAPI* InstallAcpiTable)(AcpiTableProtocol* self, const void* table, size_t size, size_t* key);
  Status(EFIAPI* UninstallAcpiTable)(AcpiTableProtocol* self, size_t key);
};
