#include "engine/boot/status_codes.h"

#include "uefi/debug.h"
#include "uefi/handles.h"

namespace {
constexpr uint32_t kFirstInstance = 0;
}  // namespace

void StatusCodes::Report(uint32_t type, uint32_t value) {
  // Looked up at each report: the service can arrive after the engine started.
  if (StatusCodeProtocol* service = LocateProtocol<StatusCodeProtocol>()) {
    service->ReportStatusCode(type, value, kFirstInstance, &kCallerId, nullptr);
    return;
  }
  DebugPrint("status code %x of type %x", value, type);
}
