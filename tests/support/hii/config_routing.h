// The host's HII Config Routing protocol: routes configuration strings by their header to the Config Access protocol
// of the driver whose device path the header names, and converts between strings and blocks of bytes. Like the
// firmware, it asks a driver for each question of a store that a request names alone; unlike it, it appends no
// sections of the forms' defaults ("&ALTCFG=") to what it extracts.
#pragma once

#include <functional>
#include <optional>

#include "tests/support/hii/config_string.h"
#include "tests/support/hii/hii_database.h"
#include "uefi/hii_config.h"

class HostConfigRouting {
 public:
  // The Config Access protocol of the driver at a device path (its bytes, end node included), or null.
  using AccessFinder = std::function<HiiConfigAccessProtocol*(Bytes path)>;

  // Finds drivers through the boot services: the driver handle of a package list whose device-path package, or
  // failing that whose driver handle's device path, is the path; else any handle with that path and the protocol.
  explicit HostConfigRouting(HostHiiDatabase& database);
  HostConfigRouting(HostHiiDatabase& database, AccessFinder finder);
  HostConfigRouting(const HostConfigRouting&) = delete;

  HiiConfigRoutingProtocol* protocol() { return &interface_; }

 private:
  struct Interface : HiiConfigRoutingProtocol {
    HostConfigRouting* owner;
  };

  static HostConfigRouting& Of(const HiiConfigRoutingProtocol* self) {
    return *static_cast<const Interface*>(self)->owner;
  }

  static Status EFIAPI ExtractConfig(const HiiConfigRoutingProtocol* self, const char16_t* request,
                                     const char16_t** progress, char16_t** results);
  static Status EFIAPI ExportConfig(const HiiConfigRoutingProtocol* self, char16_t** results);
  static Status EFIAPI RouteConfig(const HiiConfigRoutingProtocol* self, const char16_t* configuration,
                                   const char16_t** progress);
  static Status EFIAPI BlockToConfig(const HiiConfigRoutingProtocol* self, const char16_t* request,
                                     const uint8_t* block, size_t blockSize, char16_t** config,
                                     const char16_t** progress);
  static Status EFIAPI ConfigToBlock(const HiiConfigRoutingProtocol* self, const char16_t* response, uint8_t* block,
                                     size_t* blockSize, const char16_t** progress);
  static Status EFIAPI GetAltConfig(const HiiConfigRoutingProtocol* self, const char16_t* response, const Guid* guid,
                                    const char16_t* name, const DevicePath* path, const uint16_t* altConfigId,
                                    char16_t** altResponse);

  HiiConfigAccessProtocol* FindByBootServices(Bytes path);
  // The elements for every question of the store that a header names, from the forms of the list bound to its path.
  String QuestionElementsAt(const ConfigHeader& header);
  // Sends each section of `text` to its driver; `extract` asks for values and gathers them into `gathered`.
  Status Route(const char16_t* text, const char16_t** progress, bool extract, String* gathered);

  Interface interface_;
  HostHiiDatabase& database_;
  AccessFinder finder_;
};
