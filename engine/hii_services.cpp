#include "engine/hii_services.h"

#include "uefi/handles.h"

namespace {

template <typename Protocol>
Status Locate(Protocol*& interface) {
  interface = LocateProtocol<Protocol>();
  return interface ? EFI_SUCCESS : EFI_NOT_FOUND;
}

}  // namespace

void HiiServicesFind(HiiServices& hii) {
  hii.database = LocateProtocol<HiiDatabaseProtocol>();
  hii.strings = LocateProtocol<HiiStringProtocol>();
  hii.routing = LocateProtocol<HiiConfigRoutingProtocol>();
  hii.font = LocateProtocol<HiiFontProtocol>();
  hii.image = LocateProtocol<HiiImageProtocol>();
}

Status HiiProtocolsLocate(HiiServices& hii) {
  TRY(Locate(hii.font));
  TRY(Locate(hii.database));
  TRY(Locate(hii.strings));
  if (hii.routing) return EFI_SUCCESS;
  return Locate(hii.routing);
}
