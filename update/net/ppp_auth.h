// The client's side of PPP authentication: PAP sends the account and password, CHAP answers the peer's challenges
// with an MD5 digest. We never ask the peer to authenticate itself. Neither the password nor a packet that holds it
// is ever logged, and every copy of it is wiped.
#pragma once

#include <string>

#include "update/net/ppp_automaton.h"

// As the account record holds them: 40 characters each.
inline constexpr size_t kPppCredentialLimit = 40;

struct PppCredentials {
  PppCredentials() = default;
  PppCredentials(std::string_view name, std::string_view password) : name(name), password(password) {}
  PppCredentials(const PppCredentials&) = delete;
  PppCredentials& operator=(const PppCredentials&) = delete;
  ~PppCredentials();

  // Both fit a PAP or CHAP field and the account record.
  bool Fit() const { return name.size() <= kPppCredentialLimit && password.size() <= kPppCredentialLimit; }

  std::string name;
  std::string password;
};

enum class PppAuthOutcome { Pending, Succeeded, Refused, TimedOut };

class PppAuthClient {
 public:
  PppAuthClient(uint16_t protocol, PppPacketSink& sink, const PppCredentials& credentials)
      : protocol_(protocol), sink_(sink), credentials_(credentials) {}
  virtual ~PppAuthClient() = default;

  virtual void Start() = 0;
  virtual void Receive(const PppPacket& packet) = 0;
  // One tick of the caller's timer; the step gives up when the peer has not decided in time.
  virtual void OnTick();
  PppAuthOutcome Outcome() const { return outcome_; }

 protected:
  // Sends a packet that may hold the secret, and wipes the copy.
  void SendSecret(PppCode code, uint8_t identifier, std::vector<uint8_t> data);
  void Decide(PppAuthOutcome outcome);

  uint16_t protocol_;
  PppPacketSink& sink_;
  const PppCredentials& credentials_;
  PppAuthOutcome outcome_ = PppAuthOutcome::Pending;
  unsigned ticks_ = 0;
};

class PapClient : public PppAuthClient {
 public:
  PapClient(PppPacketSink& sink, const PppCredentials& credentials, uint8_t& identifiers)
      : PppAuthClient(kPppPap, sink, credentials), identifiers_(identifiers) {}

  // Sends the Authenticate-Request, and sends it again each restart period until the peer answers.
  void Start() override;
  void Receive(const PppPacket& packet) override;
  void OnTick() override;

 private:
  void SendRequest();

  uint8_t& identifiers_;
  uint8_t requestIdentifier_ = 0;
  unsigned sends_ = 0;
};

class ChapClient : public PppAuthClient {
 public:
  ChapClient(PppPacketSink& sink, const PppCredentials& credentials) : PppAuthClient(kPppChap, sink, credentials) {}

  // The peer speaks first, with a Challenge.
  void Start() override {}
  void Receive(const PppPacket& packet) override;

 private:
  void Respond(const PppPacket& challenge);

  bool responded_ = false;
  uint8_t responseIdentifier_ = 0;
};

enum class PapCode : uint8_t { AuthenticateRequest = 1, AuthenticateAck = 2, AuthenticateNak = 3 };
enum class ChapCode : uint8_t { Challenge = 1, Response = 2, Success = 3, Failure = 4 };
