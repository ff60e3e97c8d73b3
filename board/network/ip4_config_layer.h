// The older IPv4 configuration protocol, which the firmware does not carry: the board puts one on every NIC that has
// the IPv4 stack's own configuration, and answers it from that. Its handles are the NICs that the update utility
// may give a fixed address.
#pragma once

#include <memory>
#include <vector>

#include "uefi/event.h"

class NicIp4Config;

class Ip4ConfigLayer {
 public:
  // Serves every NIC there is and every NIC that comes later.
  static Result<std::unique_ptr<Ip4ConfigLayer>> Start();
  ~Ip4ConfigLayer();

 private:
  void ServeNewNics();

  std::vector<std::unique_ptr<NicIp4Config>> nics_;
  Event nicArrived_;
};
