// The UDP4 protocol of one service-binding child: a socket that is configured once and then sends and receives
// datagrams through completion tokens, which the stack completes while the caller polls.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/runtime_services.h"

using Ipv4Bytes = uint8_t[4];

struct Udp4ConfigData {
  Boolean acceptBroadcast;
  Boolean acceptPromiscuous;
  Boolean acceptAnyPort;
  Boolean allowDuplicatePort;
  uint8_t typeOfService;
  uint8_t timeToLive;
  Boolean doNotFragment;
  uint32_t receiveTimeout;
  uint32_t transmitTimeout;
  Boolean useDefaultAddress;
  Ipv4Bytes stationAddress;
  Ipv4Bytes subnetMask;
  uint16_t stationPort;
  Ipv4Bytes remoteAddress;
  uint16_t remotePort;
};
static_assert(offsetof(Udp4ConfigData, receiveTimeout) == 8 && offsetof(Udp4ConfigData, stationAddress) == 17 &&
              offsetof(Udp4ConfigData, stationPort) == 26 && offsetof(Udp4ConfigData, remotePort) == 32 &&
              sizeof(Udp4ConfigData) == 36);

struct Udp4SessionData {
  Ipv4Bytes sourceAddress;
  uint16_t sourcePort;
  Ipv4Bytes destinationAddress;
  uint16_t destinationPort;
};
static_assert(offsetof(Udp4SessionData, destinationPort) == 10 && sizeof(Udp4SessionData) == 12);

struct Udp4FragmentData {
  uint32_t fragmentLength;
  void* fragmentBuffer;
};
static_assert(sizeof(Udp4FragmentData) == 16);

// One fragment is all that the client sends or reads; the stack may hand over more.
struct Udp4ReceiveData {
  Time timeStamp;
  EventHandle recycleSignal;
  Udp4SessionData udpSession;
  uint32_t dataLength;
  uint32_t fragmentCount;
  Udp4FragmentData fragmentTable[1];
};
static_assert(offsetof(Udp4ReceiveData, recycleSignal) == 16 && offsetof(Udp4ReceiveData, dataLength) == 36 &&
              offsetof(Udp4ReceiveData, fragmentTable) == 48);

struct Udp4TransmitData {
  Udp4SessionData* udpSessionData;
  Ipv4Bytes* gatewayAddress;
  uint32_t dataLength;
  uint32_t fragmentCount;
  Udp4FragmentData fragmentTable[1];
};
static_assert(offsetof(Udp4TransmitData, fragmentTable) == 24);

struct Udp4CompletionToken {
  EventHandle event;
  Status status;
  union {
    Udp4ReceiveData* rxData;
    Udp4TransmitData* txData;
  } packet;
};
static_assert(sizeof(Udp4CompletionToken) == 24);

struct Udp4Protocol {
  static constexpr Guid kGuid = "3AD9DF29-4501-478D-B1F8-7F7FE70E50F3"_guid;
  static constexpr Guid kServiceBindingGuid = "83F01464-99BD-45E5-B383-AF6305D8E9E6"_guid;

  // The last three are the IP4, MNP and SNP mode data; the client passes null for them.
  Status(EFIAPI* GetModeData)(Udp4Protocol* self, Udp4ConfigData* config, void* ip4Mode, void* mnpConfig,
                              void* snpMode);
  Status(EFIAPI* Configure)(Udp4Protocol* self, const Udp4ConfigData* config);
  Status(EFIAPI* Groups)(Udp4Protocol* self, Boolean join, const Ipv4Bytes* group);
  Status(EFIAPI* Routes)(Udp4Protocol* self, Boolean deleteRoute, const Ipv4Bytes* subnet, const Ipv4Bytes* mask,
                         const Ipv4Bytes* gateway);
  Status(EFIAPI* Transmit)(Udp4Protocol* self, Udp4CompletionToken* token);
  Status(EFIAPI* Receive)(Udp4Protocol* self, Udp4CompletionToken* token);
  Status(EFIAPI* Cancel)(Udp4Protocol* self, Udp4CompletionToken* token);
  Status(EFIAPI* Poll)(Udp4Protocol* self);
};
static_assert(sizeof(Udp4Protocol) == 8 * 8);
