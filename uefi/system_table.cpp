#include "uefi/system_table.h"

void SystemTableAttach(SystemTable* table) {
  gSystem = table;
  gBoot = table->bootServices;
  gRuntime = table->runtimeServices;
}

void TableChecksumUpdate(TableHeader& header) {
  header.crc32 = 0;
  uint32_t crc = 0;
  gBoot->CalculateCrc32(&header, header.headerSize, &crc);
  header.crc32 = crc;
}

void* ConfigurationTableFind(const Guid& guid) {
  for (const ConfigurationTable& entry : std::span(gSystem->configurationTable, gSystem->numberOfTableEntries)) {
    if (entry.vendorGuid == guid) return entry.vendorTable;
  }
  return nullptr;
}
