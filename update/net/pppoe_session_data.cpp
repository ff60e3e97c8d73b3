#include "update/net/pppoe_session_data.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/system_table.h"

namespace {

// The one record a driver installs: it lives as long as the driver, which is the rest of the boot.
OrbaPppoeData gRecord{};

Result<OrbaPppoeData*> FindRecord() {
  OrbaPppoeData* record = nullptr;
  const Status status = gBoot->LocateProtocol(&OrbaPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&record));
  if (status == EFI_NOT_FOUND) return nullptr;
  if (Failed(status)) {
    DebugPrint("OrbaPppoeData LocateProtocol fail Status=%r", status);
    return status;
  }
  return record;
}

void LogMac(const char* what, const uint8_t* mac) {
  DebugPrint("IpConfigPtr->%a = %X %X %X %X %X %X", what, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

}  // namespace

Status PppoePublishSessionData(Handle image, const MacAddress& client, const MacAddress& server, uint16_t sessionId) {
  OrbaPppoeData* record = TRY(FindRecord());
  if (record == nullptr) {
    gRecord = {};
    Handle handle = image;
    const Status status =
        gBoot->InstallProtocolInterface(&handle, &OrbaPppoeData::kGuid, InterfaceType::Native, &gRecord);
    DebugPrint("OrbaPppoeData InstallProtocolInterface Status=%r", status);
    TRY(status);
    record = &gRecord;
  }
  std::copy(client.begin(), client.end(), record->clientAddress);
  std::copy(server.begin(), server.end(), record->serverAddress);
  StoreLittleEndian(record->ethertype, OrbaPppoeData::kSessionEthertype);
  record->versionType = OrbaPppoeData::kVersionType;
  record->code = OrbaPppoeData::kSessionCode;
  record->sessionId[0] = static_cast<uint8_t>(sessionId >> 8);
  record->sessionId[1] = static_cast<uint8_t>(sessionId);
  StoreLittleEndian(record->pppProtocol, OrbaPppoeData::kPppIp);
  record->valid = 1;
  LogMac("ClientAddress", record->clientAddress);
  LogMac("ServerAddress", record->serverAddress);
  return EFI_SUCCESS;
}

void PppoeWithdrawSessionData() {
  if (const auto record = FindRecord(); record && *record != nullptr) (*record)->valid = 0;
}
