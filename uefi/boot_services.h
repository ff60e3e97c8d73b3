// The boot services table and the types in its signatures.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"
#include "uefi/table_header.h"

struct DevicePath;

enum class Tpl : size_t { Application = 4, Callback = 8, Notify = 16, HighLevel = 31 };

enum class AllocateType : uint32_t { AnyPages, MaxAddress, Address };

enum class MemoryType : uint32_t {
  Reserved,
  LoaderCode,
  LoaderData,
  BootServicesCode,
  BootServicesData,
  RuntimeServicesCode,
  RuntimeServicesData,
  Conventional,
  Unusable,
  AcpiReclaim,
  AcpiNvs,
  MappedIo,
  MappedIoPortSpace,
  PalCode,
  Persistent,
};

struct MemoryDescriptor {
  MemoryType type;
  PhysicalAddress physicalStart;
  uint64_t virtualStart;
  uint64_t numberOfPages;
  uint64_t attribute;
};

inline constexpr uint32_t kEventTimer = 0x8000'0000;
inline constexpr uint32_t kEventNotifyWait = 0x100;
inline constexpr uint32_t kEventNotifySignal = 0x200;
inline constexpr uint32_t kEventSignalExitBootServices = 0x201;

inline constexpr Guid kReadyToBootEventGroup = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;
inline constexpr Guid kExitBootServicesEventGroup = "27ABF055-B1B8-4C26-8048-748F37BAA2DF"_guid;

using EventNotify = void(EFIAPI*)(EventHandle event, void* context);

enum class TimerDelay : uint32_t { Cancel, Periodic, Relative };
enum class InterfaceType : uint32_t { Native };
enum class LocateSearchType : uint32_t { AllHandles, ByRegisterNotify, ByProtocol };

inline constexpr uint32_t kOpenByHandleProtocol = 0x01;
inline constexpr uint32_t kOpenGetProtocol = 0x02;
inline constexpr uint32_t kOpenTestProtocol = 0x04;
inline constexpr uint32_t kOpenByChildController = 0x08;
inline constexpr uint32_t kOpenByDriver = 0x10;
inline constexpr uint32_t kOpenExclusive = 0x20;

struct OpenProtocolInformationEntry {
  Handle agentHandle;
  Handle controllerHandle;
  uint32_t attributes;
  uint32_t openCount;
};

struct BootServices {
  TableHeader header;

  Tpl(EFIAPI* RaiseTPL)(Tpl newTpl);
  void(EFIAPI* RestoreTPL)(Tpl oldTpl);

  Status(EFIAPI* AllocatePages)(AllocateType type, MemoryType memoryType, size_t pages, PhysicalAddress* memory);
  Status(EFIAPI* FreePages)(PhysicalAddress memory, size_t pages);
  Status(EFIAPI* GetMemoryMap)(size_t* size, MemoryDescriptor* map, size_t* key, size_t* descriptorSize,
                               uint32_t* descriptorVersion);
  Status(EFIAPI* AllocatePool)(MemoryType type, size_t size, void** buffer);
  Status(EFIAPI* FreePool)(void* buffer);

  Status(EFIAPI* CreateEvent)(uint32_t type, Tpl tpl, EventNotify notify, void* context, EventHandle* event);
  Status(EFIAPI* SetTimer)(EventHandle event, TimerDelay type, uint64_t hundredsOfNanoseconds);
  Status(EFIAPI* WaitForEvent)(size_t count, const EventHandle* events, size_t* index);
  Status(EFIAPI* SignalEvent)(EventHandle event);
  Status(EFIAPI* CloseEvent)(EventHandle event);
  Status(EFIAPI* CheckEvent)(EventHandle event);

  Status(EFIAPI* InstallProtocolInterface)(Handle* handle, const Guid* protocol, InterfaceType type, void* interface);
  Status(EFIAPI* ReinstallProtocolInterface)(Handle handle, const Guid* protocol, void* previous, void* interface);
  Status(EFIAPI* UninstallProtocolInterface)(Handle handle, const Guid* protocol, void* interface);
  Status(EFIAPI* HandleProtocol)(Handle handle, const Guid* protocol, void** interface);
  void* reserved;
  Status(EFIAPI* RegisterProtocolNotify)(const Guid* protocol, EventHandle event, void** registration);
  Status(EFIAPI* LocateHandle)(LocateSearchType type, const Guid* protocol, void* key, size_t* size, Handle* buffer);
  Status(EFIAPI* LocateDevicePath)(const Guid* protocol, const DevicePath** path, Handle* device);
  Status(EFIAPI* InstallConfigurationTable)(const Guid* guid, void* table);

  Status(EFIAPI* LoadImage)(Boolean bootPolicy, Handle parent, const DevicePath* path, const void* source,
                            size_t sourceSize, Handle* image);
  Status(EFIAPI* StartImage)(Handle image, size_t* exitDataSize, char16_t** exitData);
  Status(EFIAPI* Exit)(Handle image, Status status, size_t exitDataSize, char16_t* exitData);
  Status(EFIAPI* UnloadImage)(Handle image);
  Status(EFIAPI* ExitBootServices)(Handle image, size_t mapKey);

  Status(EFIAPI* GetNextMonotonicCount)(uint64_t* count);
  Status(EFIAPI* Stall)(size_t microseconds);
  Status(EFIAPI* SetWatchdogTimer)(size_t seconds, uint64_t code, size_t dataSize, const char16_t* data);

  Status(EFIAPI* ConnectController)(Handle controller, Handle* drivers, const DevicePath* remaining, Boolean recursive);
  Status(EFIAPI* DisconnectController)(Handle controller, Handle driver, Handle child);

  Status(EFIAPI* OpenProtocol)(Handle handle, const Guid* protocol, void** interface, Handle agent, Handle controller,
                               uint32_t attributes);
  Status(EFIAPI* CloseProtocol)(Handle handle, const Guid* protocol, Handle agent, Handle controller);
  Status(EFIAPI* OpenProtocolInformation)(Handle handle, const Guid* protocol, OpenProtocolInformationEntry** entries,
                                          size_t* count);

  Status(EFIAPI* ProtocolsPerHandle)(Handle handle, Guid*** protocols, size_t* count);
  Status(EFIAPI* LocateHandleBuffer)(LocateSearchType type, const Guid* protocol, void* key, size_t* count,
                                     Handle** buffer);
  Status(EFIAPI* LocateProtocol)(const Guid* protocol, void* registration, void** interface);
  Status(EFIAPI* InstallMultipleProtocolInterfaces)(Handle* handle, ...);
  Status(EFIAPI* UninstallMultipleProtocolInterfaces)(Handle handle, ...);

  Status(EFIAPI* CalculateCrc32)(const void* data, size_t size, uint32_t* crc);
  void(EFIAPI* CopyMem)(void* destination, const void* source, size_t size);
  void(EFIAPI* SetMem)(void* buffer, size_t size, uint8_t value);
  Status(EFIAPI* CreateEventEx)(uint32_t type, Tpl tpl, EventNotify notify, void* context, const Guid* group,
                                EventHandle* event);
};
static_assert(offsetof(BootServices, LoadImage) == 200 && offsetof(BootServices, LocateProtocol) == 320);
static_assert(sizeof(BootServices) == 376);
