// The network client's interfaces, as the update flow and other drivers see them: five records of members that the
// setup driver installs together on one handle, the address configuration they pass about, and the session record
// that a PPPoE session publishes for the driver that carries its frames.
#pragma once

#include <cstddef>

#include "protocols/orba_pppoe_data.h"
#include "uefi/guid.h"
#include "uefi/status.h"

using NetIpv4 = uint8_t[4];

// One entry of a route table: packets for SubnetAddress/SubnetMask go through GatewayAddress.
struct NetRoute {
  NetIpv4 subnetAddress;
  NetIpv4 subnetMask;
  NetIpv4 gatewayAddress;
};
static_assert(sizeof(NetRoute) == 12);

// The IP4 configuration layout: the station's address and mask and the routes it adds.
struct NetIpConfig {
  NetIpv4 stationAddress;
  NetIpv4 subnetMask;
  uint32_t routeTableSize;
  NetRoute* routeTable;
};
static_assert(offsetof(NetIpConfig, routeTableSize) == 8 && offsetof(NetIpConfig, routeTable) == 16 &&
              sizeof(NetIpConfig) == 24);

// What `GetIPbyName` returns for a reply that failed a check: a warning, not an error, and no address taken.
inline constexpr Status kNetDnsReplyRefused{1};

// The instances are the client's own; callers hold them only to give them back.
struct NetDnsInstance;
struct NetHttpInstance;
struct NetPppoeService;

struct NetDnsProtocol {
  static constexpr Guid kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;

  Handle imageHandle;
  Handle handle;
  Status(EFIAPI* DNSDeviceHandle)(NetDnsProtocol* self, size_t* handleCount, Handle** handles);
  Status(EFIAPI* DNSInit)(NetDnsProtocol* self, NetDnsInstance** instance, const NetIpv4* subnetMask);
  Status(EFIAPI* DNSConnect)(NetDnsProtocol* self, Handle nic, NetIpConfig* config, NetDnsInstance* instance);
  Status(EFIAPI* GetIPbyName)(NetDnsProtocol* self, NetDnsInstance* instance, const char* hostName);
  Status(EFIAPI* DNS_GetIdxIPbyName)(NetDnsProtocol* self, NetDnsInstance* instance);
};
static_assert(offsetof(NetDnsProtocol, DNSDeviceHandle) == 16 && sizeof(NetDnsProtocol) == 7 * 8);

struct NetHttpProtocol {
  static constexpr Guid kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;

  Handle imageHandle;
  Handle handle;
  // Written by the update flow once `HTTPInit` has made it.
  NetHttpInstance* httpInstance;
  Status(EFIAPI* DeviceHandle)(NetHttpProtocol* self, size_t* handleCount, Handle** handles);
  // Called without the record.
  Status(EFIAPI* HTTP_StrToIpv4)(const char16_t* text, NetIpv4* address);
  Status(EFIAPI* HTTPInit)(NetHttpProtocol* self, NetHttpInstance** instance, const NetIpv4* stationAddress,
                           const NetIpv4* subnetMask);
  Status(EFIAPI* HTTPConnect)(NetHttpProtocol* self, Handle nic, NetIpConfig* config, NetHttpInstance* instance);
  Status(EFIAPI* GET_Idx)(NetHttpProtocol* self, NetHttpInstance* instance, const char* host, const char* path);
  // Holds no function; nobody calls it.
  void* reserved;
  Status(EFIAPI* HTTP_Disconnect)(NetHttpProtocol* self, NetHttpInstance* instance);
};
static_assert(offsetof(NetHttpProtocol, DeviceHandle) == 24 && offsetof(NetHttpProtocol, reserved) == 64 &&
              sizeof(NetHttpProtocol) == 10 * 8);

struct NetPppoeProtocol {
  static constexpr Guid kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;

  Handle imageHandle;
  Handle handle;
  Status(EFIAPI* DeviceHandle)(NetPppoeProtocol* self, size_t* handleCount, Handle** handles);
  // `configData` is the caller's account record with the login name and password filled in.
  Status(EFIAPI* PPPOEInit)(NetPppoeProtocol* self, Handle nic, NetPppoeService** service, void* configData);
  Status(EFIAPI* Discovery)(NetPppoeProtocol* self, NetPppoeService* service);
  Status(EFIAPI* Session)(NetPppoeProtocol* self, NetPppoeService* service, NetIpv4* localAddress, NetIpv4* dnsServer);
  Status(EFIAPI* PPPOE_Stop)(NetPppoeProtocol* self, NetPppoeService* service);
};
static_assert(offsetof(NetPppoeProtocol, DeviceHandle) == 16 && sizeof(NetPppoeProtocol) == 7 * 8);

struct NetCableProtocol {
  static constexpr Guid kGuid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;

  Handle imageHandle;
  Status(EFIAPI* DeviceHandle)(NetCableProtocol* self, size_t* handleCount, Handle** handles);
  // Leases an address on `nic` and writes it to `config` with one default route through the router.
  Status(EFIAPI* Start)(NetCableProtocol* self, Handle nic, NetIpConfig* config);
  Status(EFIAPI* Stop)(NetCableProtocol* self);
};
static_assert(offsetof(NetCableProtocol, DeviceHandle) == 8 && sizeof(NetCableProtocol) == 4 * 8);

struct NetDownloadProtocol {
  static constexpr Guid kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;

  // Written by the update flow once `HTTPInit` has made it.
  NetHttpInstance* httpInstance;
  Status(EFIAPI* Download_File)(NetDownloadProtocol* self, const char* host, const char* path, Boolean unzip,
                                Boolean copyToUsb, void** rom, uint64_t* romSize);
  Status(EFIAPI* Download_GetProgress)(NetDownloadProtocol* self, uint64_t* total, uint64_t* received);
  // The name the download is written under on USB drives, 16 characters with the terminator.
  char16_t* fileName;
};
static_assert(offsetof(NetDownloadProtocol, fileName) == 24 && sizeof(NetDownloadProtocol) == 4 * 8);
