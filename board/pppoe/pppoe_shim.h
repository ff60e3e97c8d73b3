// The board's PPPoE shim: it sits between each NIC's Simple Network protocol and the stack above it, and while the
// network client publishes an open PPPoE session for that NIC, it hands the IP stack's frames to the session and the
// session's IP frames to the IP stack, so that IP4, UDP4 and TCP4 run over the PPP link unchanged.
#pragma once

#include <memory>
#include <vector>

#include "uefi/event.h"

struct SimpleNetworkProtocol;
class ShimmedNic;

class PppoeShim {
 public:
  // Wraps every NIC there is and every NIC that comes later.
  static Result<std::unique_ptr<PppoeShim>> Start();
  ~PppoeShim();

 private:
  void WrapNewNics();

  Event nicArrived_;
};
