// The processor's own firmware services that the overclocking driver calls, and the platform's PCD database: the
// management service (requests and register reads), the two topology services, the configuration service that
// takes the overclocking settings, and the PCD protocol. The board provides them where the machine lacks them. Only
// the members that are called are named; the table positions are the services' own.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/status.h"

struct TxrMgmtServiceProtocol {
  static constexpr Guid kGuid = "264272B3-81D1-453A-8503-8989F4382E68"_guid;

  void* reserved[3];
  // Answers into `*answer`, which the caller presets; `in` and `answer` are the same word.
  Status(EFIAPI* Request)(TxrMgmtServiceProtocol* self, uint32_t zero, uint32_t request, uint32_t* in,
                          uint32_t* answer);
  Status(EFIAPI* RegisterRead)(TxrMgmtServiceProtocol* self, uint32_t zero, uint32_t address, uint32_t* value);
};
static_assert(sizeof(TxrMgmtServiceProtocol) == 5 * sizeof(void*));

// The requests and registers that the driver uses.
inline constexpr uint32_t kMgmtRequestCapabilitiesModel1 = 92;
inline constexpr uint32_t kMgmtRequestCapabilities = 44;
inline constexpr uint32_t kMgmtRequestThermalDesignPower = 35;
inline constexpr uint32_t kMgmtRegisterFuse = 0x5D5C0;

// The CCDs present and the cores disabled in each.
struct TxrCcdInfoProtocol {
  static constexpr Guid kGuid = "B4F3B731-8039-4069-9C59-337A3D6C9EAF"_guid;

  void* reserved[2];
  Status(EFIAPI* Topology)(TxrCcdInfoProtocol* self, uint32_t* ccdMask, uint32_t* coreDisableMask, uint8_t* smt);
};
static_assert(sizeof(TxrCcdInfoProtocol) == 3 * sizeof(void*));

// The cores of a processor with graphics, which has a single core complex.
struct TxrCoreInfoProtocol {
  static constexpr Guid kGuid = "E6693179-E6DF-4AD9-9F1E-FCD8EC7D2891"_guid;

  void* reserved;
  Status(EFIAPI* Topology)(TxrCoreInfoProtocol* self, uint32_t* mask, uint32_t* coreDisableMask, uint8_t* smt);
};
static_assert(sizeof(TxrCoreInfoProtocol) == 2 * sizeof(void*));

// Two revisions share the GUID: the first takes numbered parameters through one setter, the second typed setters
// keyed by token inside a begin/end bracket.
struct TxrConfigServiceProtocol {
  static constexpr Guid kGuid = "7189E04E-6284-4953-A543-A31F89A1A7BF"_guid;

  using Setter8 = Status(EFIAPI*)(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint8_t value);
  using Setter16 = Status(EFIAPI*)(TxrConfigServiceProtocol* self, uint32_t group, uint32_t token, uint16_t value);

  void* reserved0;
  Status(EFIAPI* Commit)(TxrConfigServiceProtocol* self);
  void* reserved2[8];
  Status(EFIAPI* SetParameter)(TxrConfigServiceProtocol* self, uint32_t parameter, uint32_t* size, uint64_t* value);
  void* reserved11;
  Status(EFIAPI* Begin)(TxrConfigServiceProtocol* self);
  Status(EFIAPI* End)(TxrConfigServiceProtocol* self);
  void* reserved14;
  Setter8 SetSwitch;
  void* reserved16;
  Setter8 Set8;
  void* reserved18;
  Setter16 Set16;
  void* reserved20[4];
  Status(EFIAPI* SelectGroup)(TxrConfigServiceProtocol* self, uint32_t group);
};
static_assert(offsetof(TxrConfigServiceProtocol, Commit) == 1 * sizeof(void*));
static_assert(offsetof(TxrConfigServiceProtocol, SetParameter) == 10 * sizeof(void*));
static_assert(offsetof(TxrConfigServiceProtocol, Begin) == 12 * sizeof(void*));
static_assert(offsetof(TxrConfigServiceProtocol, SetSwitch) == 15 * sizeof(void*));
static_assert(offsetof(TxrConfigServiceProtocol, Set8) == 17 * sizeof(void*));
static_assert(offsetof(TxrConfigServiceProtocol, Set16) == 19 * sizeof(void*));
static_assert(offsetof(TxrConfigServiceProtocol, SelectGroup) == 24 * sizeof(void*));

// The platform's database of dynamic settings, by token number. The members take no instance pointer.
struct PcdProtocol {
  static constexpr Guid kGuid = "11B34006-D85B-4D0A-A290-D5A571310EF7"_guid;
  static constexpr size_t kMembers = 31;

  void* SetSku;
  uint8_t(EFIAPI* Get8)(size_t token);
  uint16_t(EFIAPI* Get16)(size_t token);
  uint32_t(EFIAPI* Get32)(size_t token);
  void* rest[kMembers - 4];
};
static_assert(sizeof(PcdProtocol) == PcdProtocol::kMembers * sizeof(void*));
