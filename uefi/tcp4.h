// The TCP4 protocol of one service-binding child: one connection, configured with its two ends, then connected,
// written, read and closed through completion tokens, which the stack completes while the caller polls.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/status.h"

struct Tcp4AccessPoint {
  Boolean useDefaultAddress;
  uint8_t stationAddress[4];
  uint8_t subnetMask[4];
  uint16_t stationPort;
  uint8_t remoteAddress[4];
  uint16_t remotePort;
  // Connects rather than listens.
  Boolean activeFlag;
};
static_assert(offsetof(Tcp4AccessPoint, stationPort) == 10 && offsetof(Tcp4AccessPoint, remotePort) == 16 &&
              sizeof(Tcp4AccessPoint) == 20);

// Times are in seconds.
struct Tcp4Option {
  uint32_t receiveBufferSize;
  uint32_t sendBufferSize;
  uint32_t maxSynBackLog;
  uint32_t connectionTimeout;
  uint32_t dataRetries;
  uint32_t finTimeout;
  uint32_t timeWaitTimeout;
  uint32_t keepAliveProbes;
  uint32_t keepAliveTime;
  uint32_t keepAliveInterval;
  Boolean enableNagle;
  Boolean enableTimeStamp;
  Boolean enableWindowScaling;
  Boolean enableSelectiveAck;
  Boolean enablePathMtuDiscovery;
};
static_assert(offsetof(Tcp4Option, enableNagle) == 40 && sizeof(Tcp4Option) == 48);

struct Tcp4ConfigData {
  uint8_t typeOfService;
  uint8_t timeToLive;
  Tcp4AccessPoint accessPoint;
  Tcp4Option* controlOption;
};
static_assert(offsetof(Tcp4ConfigData, controlOption) == 24 && sizeof(Tcp4ConfigData) == 32);

struct Tcp4FragmentData {
  uint32_t fragmentLength;
  void* fragmentBuffer;
};

struct Tcp4ReceiveData {
  Boolean urgentFlag;
  uint32_t dataLength;
  uint32_t fragmentCount;
  Tcp4FragmentData fragmentTable[1];
};
static_assert(offsetof(Tcp4ReceiveData, fragmentTable) == 16);

struct Tcp4TransmitData {
  Boolean push;
  Boolean urgent;
  uint32_t dataLength;
  uint32_t fragmentCount;
  Tcp4FragmentData fragmentTable[1];
};
static_assert(offsetof(Tcp4TransmitData, dataLength) == 4 && offsetof(Tcp4TransmitData, fragmentTable) == 16);

struct Tcp4CompletionToken {
  EventHandle event;
  Status status;
};

struct Tcp4IoToken {
  Tcp4CompletionToken completionToken;
  union {
    Tcp4ReceiveData* rxData;
    Tcp4TransmitData* txData;
  } packet;
};

struct Tcp4CloseToken {
  Tcp4CompletionToken completionToken;
  Boolean abortOnClose;
};
static_assert(sizeof(Tcp4IoToken) == 24 && sizeof(Tcp4CloseToken) == 24);

enum class Tcp4State : uint32_t {
  Closed,
  Listen,
  SynSent,
  SynReceived,
  Established,
  FinWait1,
  FinWait2,
  Closing,
  TimeWait,
  CloseWait,
  LastAck
};

struct Tcp4Protocol {
  static constexpr Guid kGuid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;
  static constexpr Guid kServiceBindingGuid = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;

  // The last three are the IP4, MNP and SNP mode data; the client passes null for them.
  Status(EFIAPI* GetModeData)(Tcp4Protocol* self, Tcp4State* state, Tcp4ConfigData* config, void* ip4Mode,
                              void* mnpConfig, void* snpMode);
  Status(EFIAPI* Configure)(Tcp4Protocol* self, const Tcp4ConfigData* config);
  Status(EFIAPI* Routes)(Tcp4Protocol* self, Boolean deleteRoute, const uint8_t* subnet, const uint8_t* mask,
                         const uint8_t* gateway);
  // The connection token is a completion token alone.
  Status(EFIAPI* Connect)(Tcp4Protocol* self, Tcp4CompletionToken* token);
  Status(EFIAPI* Accept)(Tcp4Protocol* self, void* listenToken);
  Status(EFIAPI* Transmit)(Tcp4Protocol* self, Tcp4IoToken* token);
  Status(EFIAPI* Receive)(Tcp4Protocol* self, Tcp4IoToken* token);
  Status(EFIAPI* Close)(Tcp4Protocol* self, Tcp4CloseToken* token);
  Status(EFIAPI* Cancel)(Tcp4Protocol* self, Tcp4CompletionToken* token);
  Status(EFIAPI* Poll)(Tcp4Protocol* self);
};
static_assert(sizeof(Tcp4Protocol) == 10 * 8);
