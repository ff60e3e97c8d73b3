// A scripted TCP4 child for the link tests, the download tests and the download benchmark: it takes each token on the
// next Poll and hands each receive the next scripted fragment.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

#include "tests/support/host_events.h"
#include "uefi/system_table.h"
#include "uefi/tcp4.h"

// A TCP4 service whose child completes each token on the next Poll, 10 ms of the stack's time later. A receive
// takes the next scripted fragment, or the status that ends the script's entry.
struct FakeTcp4 {
  Tcp4Protocol protocol{};
  HostEvents* events = nullptr;
  Status connectResult = EFI_SUCCESS;
  Status closeResult = EFI_SUCCESS;
  bool configured = false;
  bool closed = false;
  std::string sent;
  std::deque<Result<std::string>> script;
  Tcp4CompletionToken* connect = nullptr;
  Tcp4IoToken* transmit = nullptr;
  Tcp4IoToken* receive = nullptr;
  Tcp4CloseToken* close = nullptr;

  static FakeTcp4& Of(Tcp4Protocol* self) { return *reinterpret_cast<FakeTcp4*>(self); }

  static void Complete(Tcp4CompletionToken& token, Status status) {
    token.status = status;
    gBoot->SignalEvent(token.event);
  }

  FakeTcp4() {
    protocol.Configure = [](Tcp4Protocol* self, const Tcp4ConfigData* config) EFIAPI -> Status {
      Of(self).configured = config != nullptr;
      return EFI_SUCCESS;
    };
    protocol.Routes = [](Tcp4Protocol*, Boolean, const uint8_t*, const uint8_t*, const uint8_t*)
                          EFIAPI -> Status { return EFI_SUCCESS; };
    protocol.Connect = [](Tcp4Protocol* self, Tcp4CompletionToken* token) EFIAPI -> Status {
      Of(self).connect = token;
      return EFI_SUCCESS;
    };
    protocol.Transmit = [](Tcp4Protocol* self, Tcp4IoToken* token) EFIAPI -> Status {
      const auto& fragment = token->packet.txData->fragmentTable[0];
      Of(self).sent.append(static_cast<const char*>(fragment.fragmentBuffer), fragment.fragmentLength);
      Of(self).transmit = token;
      return EFI_SUCCESS;
    };
    protocol.Receive = [](Tcp4Protocol* self, Tcp4IoToken* token) EFIAPI -> Status {
      Of(self).receive = token;
      return EFI_SUCCESS;
    };
    protocol.Close = [](Tcp4Protocol* self, Tcp4CloseToken* token) EFIAPI -> Status {
      Of(self).close = token;
      return EFI_SUCCESS;
    };
    protocol.Cancel = [](Tcp4Protocol* self, Tcp4CompletionToken*) EFIAPI -> Status {
      Of(self).receive = nullptr;
      return EFI_SUCCESS;
    };
    protocol.Poll = [](Tcp4Protocol* self) EFIAPI -> Status { return Of(self).Poll(); };
  }

  Status Poll() {
    events->Advance(Milliseconds(10));
    if (connect) Complete(*std::exchange(connect, nullptr), connectResult);
    if (transmit) Complete(std::exchange(transmit, nullptr)->completionToken, EFI_SUCCESS);
    if (close) {
      closed = true;
      Complete(std::exchange(close, nullptr)->completionToken, closeResult);
    }
    if (receive && !script.empty()) {
      auto next = std::move(script.front());
      script.pop_front();
      Tcp4IoToken& token = *std::exchange(receive, nullptr);
      if (!next) {
        Complete(token.completionToken, next.status());
      } else {
        auto& fragment = token.packet.rxData->fragmentTable[0];
        fragment.fragmentLength = static_cast<uint32_t>(std::min<size_t>(next->size(), fragment.fragmentLength));
        std::copy_n(next->data(), fragment.fragmentLength, static_cast<char*>(fragment.fragmentBuffer));
        Complete(token.completionToken, EFI_SUCCESS);
      }
    }
    return EFI_SUCCESS;
  }
};
