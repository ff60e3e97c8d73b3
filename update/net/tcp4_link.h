// The HTTP client's stream link over a TCP4 child of one NIC: connected from our address to the server's port 80,
// with every send and receive bounded by `kNetWaitTicks`, and closed gracefully when it goes.
#pragma once

#include <array>
#include <memory>

#include "uefi/event.h"
#include "uefi/tcp4.h"
#include "update/net/links.h"
#include "update/net/network_child.h"

class Tcp4Link : public StreamLink {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The receive buffer: TCP4 hands over at most this much at a time.
  static constexpr size_t kReceiveBufferSize = 4096;

  // Connects; the connection's own timeout ends a connect to a silent server. Fails with the first failing step's
  // status.
  static Result<std::unique_ptr<Tcp4Link>> Open(Handle nic, Handle agent, const LinkEndpoints& endpoints);
  explicit Tcp4Link(Key) {}
  ~Tcp4Link() override;

  Status Send(Bytes data) override;
  Result<Bytes> Receive() override;

  // Closes the connection gracefully, waits for the close and destroys the child, whatever the close gave: the
  // close's failure, else the status of destroying the child. The link is of no further use afterwards.
  Status Close();

  // The connected TCP4 instance, for a caller that receives on the connection itself (a benchmark's baseline).
  Tcp4Protocol* protocol() const { return tcp_; }

 private:
  Status Configure(const LinkEndpoints& endpoints);
  Status AddRoutes(const std::vector<Ipv4Route>& routes);
  Status Connect();
  Status CloseConnection();
  // Polls until `done` is set by the token's event; a wait that ends first cancels the token when one is given.
  Status WaitFor(const volatile bool& done, Tcp4CompletionToken* token, Duration limit = Duration{kNetWaitTicks});

  NetworkChild child_;
  Tcp4Protocol* tcp_ = nullptr;
  Event connectEvent_, transmitEvent_, receiveEvent_, closeEvent_;
  // Bounds each wait; one for the link's life, since a download waits once for every fragment.
  Event waitTimer_;
  volatile bool connected_ = false, transmitted_ = false, received_ = false, closed_ = false;
  bool open_ = false;
  std::array<uint8_t, kReceiveBufferSize> buffer_{};
};
