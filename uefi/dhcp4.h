// The DHCP4 protocol of one service-binding child: a client that, once configured and started, leases an address
// for the NIC while the caller waits on its completion event, and reports the lease in its mode data.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/udp4.h"

enum class Dhcp4State : uint32_t {
  Stopped = 0,
  Init = 1,
  Selecting = 2,
  Requesting = 3,
  Bound = 4,
  Renewing = 5,
  Rebinding = 6,
  InitReboot = 7,
  Rebooting = 8,
};

// One option as it stands in a DHCP packet: its code, its length and that many bytes of data.
struct Dhcp4PacketOption {
  uint8_t opCode;
  uint8_t length;
  uint8_t data[1];
};

struct Dhcp4ConfigData {
  uint32_t discoverTryCount;
  uint32_t* discoverTimeout;
  uint32_t requestTryCount;
  uint32_t* requestTimeout;
  Ipv4Bytes clientAddress;
  // Called at each step of the exchange; the client sets none.
  void* dhcp4Callback;
  void* callbackContext;
  uint32_t optionCount;
  Dhcp4PacketOption** optionList;
};
static_assert(offsetof(Dhcp4ConfigData, clientAddress) == 32 && offsetof(Dhcp4ConfigData, dhcp4Callback) == 40 &&
              offsetof(Dhcp4ConfigData, optionCount) == 56 && sizeof(Dhcp4ConfigData) == 72);

struct Dhcp4ModeData {
  Dhcp4State state;
  Dhcp4ConfigData configData;
  Ipv4Bytes clientAddress;
  // A MAC address padded to the firmware's 32-byte address record.
  uint8_t clientMacAddress[32];
  Ipv4Bytes serverAddress;
  Ipv4Bytes routerAddress;
  Ipv4Bytes subnetMask;
  uint32_t leaseTime;
  // The server's last reply as the client received it; the client reads nothing from it.
  void* replyPacket;
};
static_assert(offsetof(Dhcp4ModeData, configData) == 8 && offsetof(Dhcp4ModeData, clientAddress) == 80 &&
              offsetof(Dhcp4ModeData, serverAddress) == 116 && offsetof(Dhcp4ModeData, routerAddress) == 120 &&
              offsetof(Dhcp4ModeData, subnetMask) == 124 && offsetof(Dhcp4ModeData, replyPacket) == 136 &&
              sizeof(Dhcp4ModeData) == 144);

struct Dhcp4Protocol {
  static constexpr Guid kGuid = "8A219718-4EF5-4761-91C8-C0F04BDA9E56"_guid;
  static constexpr Guid kServiceBindingGuid = "9D9A39D8-BD42-4A73-A4D5-8EE94BE11380"_guid;

  Status(EFIAPI* GetModeData)(Dhcp4Protocol* self, Dhcp4ModeData* mode);
  Status(EFIAPI* Configure)(Dhcp4Protocol* self, const Dhcp4ConfigData* config);
  // Signals `completion` once the exchange has ended, with a lease or without one.
  Status(EFIAPI* Start)(Dhcp4Protocol* self, EventHandle completion);
  // The client renews no lease, releases none and builds no packets of its own.
  void* RenewRebind;
  void* Release;
  Status(EFIAPI* Stop)(Dhcp4Protocol* self);
  void* Build;
  void* TransmitReceive;
  void* Parse;
};
static_assert(sizeof(Dhcp4Protocol) == 9 * 8);
