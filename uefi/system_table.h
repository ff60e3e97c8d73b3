// The system table, and the three table pointers through which all code reaches the firmware.
#pragma once

#include "uefi/boot_services.h"
#include "uefi/runtime_services.h"

struct SimpleTextInputProtocol;
struct SimpleTextOutputProtocol;

struct ConfigurationTable {
  Guid vendorGuid;
  void* vendorTable;
};

struct SystemTable {
  TableHeader header;
  const char16_t* firmwareVendor;
  uint32_t firmwareRevision;
  Handle consoleInHandle;
  SimpleTextInputProtocol* conIn;
  Handle consoleOutHandle;
  SimpleTextOutputProtocol* conOut;
  Handle standardErrorHandle;
  SimpleTextOutputProtocol* stdErr;
  RuntimeServices* runtimeServices;
  BootServices* bootServices;
  size_t numberOfTableEntries;
  ConfigurationTable* configurationTable;
};
static_assert(offsetof(SystemTable, conIn) == 48 && offsetof(SystemTable, bootServices) == 96);

// There is no such global for the image handle: on the host several drivers share a process, so each keeps its own.
inline SystemTable* gSystem;
inline BootServices* gBoot;
inline RuntimeServices* gRuntime;

// Sets the three pointers. The first thing that an image does.
void SystemTableAttach(SystemTable* table);

// Makes the header's checksum valid again after a member of the table was changed.
void TableChecksumUpdate(TableHeader& header);

// Null when the firmware publishes no such table.
void* ConfigurationTableFind(const Guid& guid);
