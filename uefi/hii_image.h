// The HII Image protocol: images kept in package lists. Nothing here draws through it; it is only located.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct HiiImageProtocol {
  static constexpr Guid kGuid = "31A6406A-6BDF-4E46-B2A2-EBAA89C40920"_guid;

  void* NewImage;
  void* GetImage;
  void* SetImage;
  void* DrawImage;
  void* DrawImageId;
};
