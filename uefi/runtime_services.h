// The runtime services table: clock, variables and reset.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"
#include "uefi/table_header.h"

struct Time {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t pad1;
  uint32_t nanosecond;
  int16_t timeZone;
  uint8_t daylight;
  uint8_t pad2;
};
static_assert(sizeof(Time) == 16);

struct TimeCapabilities {
  uint32_t resolution;
  uint32_t accuracy;
  Boolean setsToZero;
};

enum class ResetType : uint32_t { Cold, Warm, Shutdown, PlatformSpecific };

struct RuntimeServices {
  TableHeader header;

  Status(EFIAPI* GetTime)(Time* time, TimeCapabilities* capabilities);
  Status(EFIAPI* SetTime)(const Time* time);
  void* GetWakeupTime;
  void* SetWakeupTime;
  void* SetVirtualAddressMap;
  void* ConvertPointer;

  Status(EFIAPI* GetVariable)(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size, void* data);
  Status(EFIAPI* GetNextVariableName)(size_t* nameSize, char16_t* name, Guid* vendor);
  Status(EFIAPI* SetVariable)(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size,
                              const void* data);

  void* GetNextHighMonotonicCount;
  void(EFIAPI* ResetSystem)(ResetType type, Status status, size_t dataSize, const void* data);
  void* UpdateCapsule;
  void* QueryCapsuleCapabilities;
  Status(EFIAPI* QueryVariableInfo)(uint32_t attributes, uint64_t* storeSize, uint64_t* remaining, uint64_t* largest);
};
static_assert(offsetof(RuntimeServices, GetVariable) == 72 && offsetof(RuntimeServices, ResetSystem) == 104);
