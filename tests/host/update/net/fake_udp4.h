// A scripted UDP4 child for the tests of what runs over UDP4: it records what it is configured with and sends, and
// answers each receive from a queue.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "tests/support/host_events.h"
#include "uefi/event.h"
#include "uefi/system_table.h"
#include "uefi/udp4.h"

// A UDP4 service whose one child answers each receive from a queue; each Poll is 10 ms of the stack's time.
struct FakeUdp4 {
  Udp4Protocol protocol{};
  HostEvents* events = nullptr;
  Udp4ConfigData config{};
  bool configured = false;
  // The port that the stack picks for a station port of 0.
  static constexpr uint16_t kChosenPort = 49153;
  std::vector<std::array<uint8_t, 12>> routes;
  std::vector<std::vector<uint8_t>> sent;
  std::vector<std::vector<uint8_t>> replies;
  // When set, answers each datagram sent with a reply made from it, after the queued replies.
  std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> answer;
  Udp4CompletionToken* pendingReceive = nullptr;
  Udp4CompletionToken* pendingTransmit = nullptr;
  bool cancelled = false;
  size_t answered = 0;
  bool transmitStuck = false;
  Udp4ReceiveData rx{};
  std::vector<uint8_t> rxBuffer;

  static FakeUdp4& Of(Udp4Protocol* self) { return *reinterpret_cast<FakeUdp4*>(self); }

  FakeUdp4() {
    protocol.Configure = [](Udp4Protocol* self, const Udp4ConfigData* data) EFIAPI -> Status {
      Of(self).configured = data != nullptr;
      if (data) Of(self).config = *data;
      return EFI_SUCCESS;
    };
    protocol.GetModeData = [](Udp4Protocol* self, Udp4ConfigData* data, void*, void*, void*) EFIAPI -> Status {
      if (!Of(self).configured) return EFI_NOT_STARTED;
      *data = Of(self).config;
      if (data->stationPort == 0) data->stationPort = kChosenPort;
      return EFI_SUCCESS;
    };
    protocol.Routes = [](Udp4Protocol* self, Boolean, const Ipv4Bytes* subnet, const Ipv4Bytes* mask,
                         const Ipv4Bytes* gateway) EFIAPI -> Status {
      std::array<uint8_t, 12> route;
      std::copy_n(*subnet, 4, route.begin());
      std::copy_n(*mask, 4, route.begin() + 4);
      std::copy_n(*gateway, 4, route.begin() + 8);
      Of(self).routes.push_back(route);
      return EFI_SUCCESS;
    };
    protocol.Transmit = [](Udp4Protocol* self, Udp4CompletionToken* token) EFIAPI -> Status {
      const auto& fragment = token->packet.txData->fragmentTable[0];
      const auto* bytes = static_cast<const uint8_t*>(fragment.fragmentBuffer);
      Of(self).sent.emplace_back(bytes, bytes + fragment.fragmentLength);
      Of(self).pendingTransmit = token;
      return EFI_SUCCESS;
    };
    protocol.Receive = [](Udp4Protocol* self, Udp4CompletionToken* token) EFIAPI -> Status {
      Of(self).pendingReceive = token;
      return EFI_SUCCESS;
    };
    protocol.Cancel = [](Udp4Protocol* self, Udp4CompletionToken* token) EFIAPI -> Status {
      Of(self).cancelled = true;
      if (Of(self).pendingReceive == token) Of(self).pendingReceive = nullptr;
      if (Of(self).pendingTransmit == token) Of(self).pendingTransmit = nullptr;
      return EFI_SUCCESS;
    };
    protocol.Poll = [](Udp4Protocol* self) EFIAPI -> Status { return Of(self).Poll(); };
  }

  Status Poll() {
    events->Advance(Milliseconds(10));
    if (pendingTransmit && !transmitStuck) {
      pendingTransmit->status = EFI_SUCCESS;
      gBoot->SignalEvent(std::exchange(pendingTransmit, nullptr)->event);
    }
    if (pendingReceive && replies.empty() && answer && answered < sent.size()) {
      replies.push_back(answer(sent[answered++]));
    }
    if (pendingReceive && !replies.empty()) {
      rxBuffer = replies.front();
      replies.erase(replies.begin());
      rx = {};
      rx.dataLength = static_cast<uint32_t>(rxBuffer.size());
      rx.fragmentCount = 1;
      rx.fragmentTable[0] = {rx.dataLength, rxBuffer.data()};
      pendingReceive->packet.rxData = &rx;
      pendingReceive->status = EFI_SUCCESS;
      gBoot->SignalEvent(std::exchange(pendingReceive, nullptr)->event);
    }
    return EFI_SUCCESS;
  }
};
