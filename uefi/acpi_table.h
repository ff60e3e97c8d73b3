// The ACPI Table protocol, through which a driver publishes an ACPI table, and the ACPI SDT protocol, through which
// it finds the tables already published and their keys.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct AcpiTableProtocol {
  static constexpr Guid kGuid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;

  // The firmware copies the table; the key names the copy.
  Status(EFIAPI* InstallAcpiTable)(AcpiTableProtocol* self, const void* table, size_t size, size_t* key);
  Status(EFIAPI* UninstallAcpiTable)(AcpiTableProtocol* self, size_t key);
};

// The header that every ACPI system description table starts with.
struct [[gnu::packed]] AcpiTableHeader {
  char signature[4];
  uint32_t length;
  uint8_t revision;
  uint8_t checksum;
  char oemId[6];
  char oemTableId[8];
  uint32_t oemRevision;
  char creatorId[4];
  uint32_t creatorRevision;
};
static_assert(sizeof(AcpiTableHeader) == 36);

struct AcpiSdtProtocol {
  static constexpr Guid kGuid = "EB97088E-CFDF-49C6-BE4B-D906A5B20E86"_guid;

  uint32_t acpiVersion;
  // The published tables by index from 0; EFI_NOT_FOUND past the last. The table stays the firmware's.
  Status(EFIAPI* GetAcpiTable)(size_t index, AcpiTableHeader** table, uint32_t* version, size_t* key);
  // Opening and walking AML follow; nothing here uses them.
};
static_assert(offsetof(AcpiSdtProtocol, GetAcpiTable) == 8);
