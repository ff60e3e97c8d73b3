// The Managed Network protocol of one service-binding child: raw Ethernet frames of one ethertype, sent and received
// through completion tokens, which the stack completes while the caller polls. Also the Simple Network mode data
// that it reports, for the NIC's own address.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/runtime_services.h"

// Room for any link's hardware address; Ethernet uses the first six bytes.
struct HardwareAddress {
  uint8_t bytes[32];
};

inline constexpr size_t kMaxMulticastFilters = 16;

struct SimpleNetworkMode {
  uint32_t state;
  uint32_t hwAddressSize;
  uint32_t mediaHeaderSize;
  uint32_t maxPacketSize;
  uint32_t nvRamSize;
  uint32_t nvRamAccessSize;
  uint32_t receiveFilterMask;
  uint32_t receiveFilterSetting;
  uint32_t maxMulticastFilterCount;
  uint32_t multicastFilterCount;
  HardwareAddress multicastFilter[kMaxMulticastFilters];
  HardwareAddress currentAddress;
  HardwareAddress broadcastAddress;
  HardwareAddress permanentAddress;
  uint8_t ifType;
  Boolean macAddressChangeable;
  Boolean multipleTxSupported;
  Boolean mediaPresentSupported;
  Boolean mediaPresent;
};
static_assert(offsetof(SimpleNetworkMode, currentAddress) == 552 && offsetof(SimpleNetworkMode, ifType) == 648 &&
              sizeof(SimpleNetworkMode) == 656);

struct MnpConfigData {
  uint32_t receivedQueueTimeout;
  uint32_t transmitQueueTimeout;
  uint16_t protocolTypeFilter;
  Boolean enableUnicastReceive;
  Boolean enableMulticastReceive;
  Boolean enableBroadcastReceive;
  Boolean enablePromiscuousReceive;
  Boolean flushQueuesOnReset;
  Boolean enableReceiveTimestamps;
  Boolean disableBackgroundPolling;
};
static_assert(offsetof(MnpConfigData, protocolTypeFilter) == 8 && sizeof(MnpConfigData) == 20);

struct MnpReceiveData {
  Time timestamp;
  EventHandle recycleEvent;
  uint32_t packetLength;
  uint32_t headerLength;
  uint32_t addressLength;
  uint32_t dataLength;
  Boolean broadcastFlag;
  Boolean multicastFlag;
  Boolean promiscuousFlag;
  uint16_t protocolType;
  void* destinationAddress;
  void* sourceAddress;
  void* mediaHeader;
  void* packetData;
};
static_assert(offsetof(MnpReceiveData, recycleEvent) == 16 && offsetof(MnpReceiveData, dataLength) == 36 &&
              offsetof(MnpReceiveData, protocolType) == 44 && offsetof(MnpReceiveData, mediaHeader) == 64 &&
              sizeof(MnpReceiveData) == 80);

struct MnpFragmentData {
  uint32_t fragmentLength;
  void* fragmentBuffer;
};

struct MnpTransmitData {
  HardwareAddress* destinationAddress;  // null: the frame carries its own media header
  HardwareAddress* sourceAddress;
  uint16_t protocolType;
  uint32_t dataLength;
  uint16_t headerLength;
  uint16_t fragmentCount;
  MnpFragmentData fragmentTable[1];
};
static_assert(offsetof(MnpTransmitData, dataLength) == 20 && offsetof(MnpTransmitData, fragmentCount) == 26 &&
              offsetof(MnpTransmitData, fragmentTable) == 32);

struct MnpCompletionToken {
  EventHandle event;
  Status status;
  union {
    MnpReceiveData* rxData;
    MnpTransmitData* txData;
  } packet;
};
static_assert(sizeof(MnpCompletionToken) == 24);

struct MnpProtocol {
  static constexpr Guid kGuid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;
  static constexpr Guid kServiceBindingGuid = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;

  Status(EFIAPI* GetModeData)(MnpProtocol* self, MnpConfigData* config, SimpleNetworkMode* mode);
  Status(EFIAPI* Configure)(MnpProtocol* self, const MnpConfigData* config);
  void* McastIpToMac;
  void* Groups;
  Status(EFIAPI* Transmit)(MnpProtocol* self, MnpCompletionToken* token);
  Status(EFIAPI* Receive)(MnpProtocol* self, MnpCompletionToken* token);
  Status(EFIAPI* Cancel)(MnpProtocol* self, MnpCompletionToken* token);
  Status(EFIAPI* Poll)(MnpProtocol* self);
};
static_assert(offsetof(MnpProtocol, Transmit) == 32 && offsetof(MnpProtocol, Poll) == 56);
