// Configuration through HII: the router that reaches every driver's settings by configuration strings, the access
// protocol that a driver with forms offers, and the typed values that the form browser passes to its callbacks.
#pragma once

#include "uefi/guid.h"
#include "uefi/runtime_services.h"
#include "uefi/status.h"

struct DevicePath;

using QuestionId = uint16_t;
using FormId = uint16_t;

struct HiiTime {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};

struct HiiDate {
  uint16_t year;
  uint8_t month;
  uint8_t day;
};

struct [[gnu::packed]] HiiRef {
  QuestionId questionId;
  FormId formId;
  Guid formSetGuid;
  StringId devicePath;
};

// The value of a question, by its IFR type.
union IfrTypeValue {
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  Boolean b;
  HiiTime time;
  HiiDate date;
  StringId string;
  HiiRef ref;
  uint8_t buffer[sizeof(HiiRef)];
};
static_assert(sizeof(IfrTypeValue) == 24 && sizeof(HiiRef) == 22);

enum class IfrType : uint8_t {
  Num8 = 0x00,
  Num16 = 0x01,
  Num32 = 0x02,
  Num64 = 0x03,
  Boolean = 0x04,
  Time = 0x05,
  Date = 0x06,
  String = 0x07,
  Other = 0x08,
  Undefined = 0x09,
  Action = 0x0A,
  Buffer = 0x0B,
  Ref = 0x0C,
};

enum class BrowserAction : size_t {
  Changing = 0,
  Changed = 1,
  Retrieve = 2,
  FormOpen = 3,
  FormClose = 4,
  Submitted = 5,
  DefaultStandard = 0x1000,
  DefaultManufacturing = 0x1001,
  DefaultSafe = 0x1002,
  DefaultPlatform = 0x2000,
  DefaultHardware = 0x3000,
  DefaultFirmware = 0x4000,
};

enum class BrowserActionRequest : size_t {
  None = 0,
  Reset = 1,
  Submit = 2,
  Exit = 3,
  FormSubmitExit = 4,
  FormDiscardExit = 5,
  FormApply = 6,
  FormDiscard = 7,
  Reconnect = 8,
  QuestionApply = 9,
};

// Strings that the callee returns (`progress` points into the request; `results` is allocated from the pool).
struct HiiConfigRoutingProtocol {
  static constexpr Guid kGuid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;

  Status(EFIAPI* ExtractConfig)(const HiiConfigRoutingProtocol* self, const char16_t* request,
                                const char16_t** progress, char16_t** results);
  Status(EFIAPI* ExportConfig)(const HiiConfigRoutingProtocol* self, char16_t** results);
  Status(EFIAPI* RouteConfig)(const HiiConfigRoutingProtocol* self, const char16_t* configuration,
                              const char16_t** progress);
  Status(EFIAPI* BlockToConfig)(const HiiConfigRoutingProtocol* self, const char16_t* request, const uint8_t* block,
                                size_t blockSize, char16_t** config, const char16_t** progress);
  Status(EFIAPI* ConfigToBlock)(const HiiConfigRoutingProtocol* self, const char16_t* response, uint8_t* block,
                                size_t* blockSize, const char16_t** progress);
  Status(EFIAPI* GetAltConfig)(const HiiConfigRoutingProtocol* self, const char16_t* response, const Guid* guid,
                               const char16_t* name, const DevicePath* path, const uint16_t* altConfigId,
                               char16_t** altResponse);
};
static_assert(sizeof(HiiConfigRoutingProtocol) == 48);

struct HiiConfigAccessProtocol {
  static constexpr Guid kGuid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;

  Status(EFIAPI* ExtractConfig)(const HiiConfigAccessProtocol* self, const char16_t* request, const char16_t** progress,
                                char16_t** results);
  Status(EFIAPI* RouteConfig)(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                              const char16_t** progress);
  Status(EFIAPI* Callback)(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question, IfrType type,
                           IfrTypeValue* value, BrowserActionRequest* request);
};
static_assert(sizeof(HiiConfigAccessProtocol) == 24);
