#include "engine/platform/platform_setup.h"

#include "protocols/setup_services.h"
#include "uefi/handles.h"
#include "uefi/system_table.h"

namespace {

constexpr Guid kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr Guid kAcpi10TableGuid = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;

}  // namespace

Result<MutableBytes> ServicesWorkingCopy(const Variable& variable) {
  auto* services = LocateProtocol<SetupServicesProtocol>();
  if (!services) return EFI_NOT_FOUND;
  void* buffer = nullptr;
  size_t size = 0;
  TRY(services->SvcFindVariable(variable.name, &variable.vendor, &buffer, &size));
  if (!buffer) return EFI_NOT_FOUND;
  return MutableBytes(static_cast<uint8_t*>(buffer), size);
}

const void* RsdpFind() {
  if (const void* rsdp = ConfigurationTableFind(kAcpi20TableGuid)) return rsdp;
  return ConfigurationTableFind(kAcpi10TableGuid);
}
