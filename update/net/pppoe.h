// PPPoE's frames and its discovery stage: the PADI, PADO, PADR, PADS and PADT exchange that finds a concentrator and
// is granted a session, driven by received frames and a 0.5 s timer. It sends through a sink, so it runs without a
// NIC; the session frames that follow are checked here too, since only the discovery knows whose they must be.
#pragma once

#include <vector>

#include "uefi/bytes.h"
#include "update/net/net_types.h"

inline constexpr uint16_t kPppoeDiscoveryEthertype = 0x8863;
inline constexpr uint16_t kPppoeSessionEthertype = 0x8864;
inline constexpr uint8_t kPppoeVersionType = 0x11;
inline constexpr size_t kPppoeHeaderSize = 20;  // Ethernet header and PPPoE header.
inline constexpr size_t kPppoePayloadLimit = 1484;
// A logged frame shows this many payload bytes, in lines of so many.
inline constexpr size_t kPppoeLoggedBytes = 30;
inline constexpr size_t kPppoeLoggedBytesPerLine = 15;
// The first PADI or PADR and this many repeats, one a timer tick.
inline constexpr unsigned kPppoeDiscoveryRepeats = 5;
inline constexpr char kPppoeServiceName[] = "BIOS";

enum class PppoeCode : uint8_t { SessionData = 0x00, Pado = 0x07, Padi = 0x09, Padr = 0x19, Pads = 0x65, Padt = 0xA7 };

enum class PppoeTagType : uint16_t {
  EndOfList = 0x0000,
  ServiceName = 0x0101,
  AcName = 0x0102,
  HostUniq = 0x0103,
  AcCookie = 0x0104,
  ServiceNameError = 0x0201,
  AcSystemError = 0x0202,
  GenericError = 0x0203,
};

struct PppoeFrame {
  MacAddress destination;
  MacAddress source;
  uint16_t ethertype;
  PppoeCode code;
  uint16_t sessionId;  // as a number; on the wire big-endian
  Bytes payload;       // the PPPoE length's worth, inside the received frame
};

struct PppoeTag {
  PppoeTagType type;
  Bytes value;
};

// Logs a frame's PPPoE header and its first payload bytes, except those of an authentication packet; `direction`
// leads the line ("PPPOE_Send_Frame", "Receive_PPPOE_Frame").
void PppoeLogFrame(std::string_view direction, Bytes frame);

// EFI_ABORTED for a frame shorter than its headers, of another version or type, or whose length runs past it.
Result<PppoeFrame> PppoeParseFrame(Bytes frame);
// The tags up to End-Of-List or the payload's end; EFI_ABORTED when one runs past the payload.
Result<std::vector<PppoeTag>> PppoeParseTags(Bytes payload);

// A whole frame; EFI_ABORTED when the payload passes `kPppoePayloadLimit`.
Result<std::vector<uint8_t>> PppoeBuildFrame(const MacAddress& destination, const MacAddress& source,
                                             uint16_t ethertype, PppoeCode code, uint16_t sessionId, Bytes payload);

class PppoeFrameSink {
 public:
  virtual ~PppoeFrameSink() = default;
  virtual void SendFrame(Bytes frame) = 0;
};

enum class PppoeState { Idle, PadiSent, PadrSent, Session, Terminated };

class PppoeDiscovery {
 public:
  PppoeDiscovery(PppoeFrameSink& sink, const MacAddress& own) : sink_(sink), own_(own) {}

  // Sends the first PADI.
  void Start();
  // The 0.5 s tick: repeats the PADI or PADR, and gives up after `kPppoeDiscoveryRepeats` repeats.
  void OnTimer();
  // A discovery frame (ethertype 0x8863). Frames that fail a check are dropped with a log line.
  void OnDiscoveryFrame(Bytes frame);
  // Whether a session frame belongs to our session: from our concentrator, to us, with our session id.
  bool IsOurSessionFrame(const PppoeFrame& frame) const;
  // Ends the session: a PADT when one is up, and back to Idle.
  void Terminate();

  PppoeState State() const { return state_; }
  // Discovery gave up, or the concentrator refused or ended the session.
  bool Failed() const { return failed_; }
  uint16_t SessionId() const { return sessionId_; }
  const MacAddress& Server() const { return server_; }
  const std::vector<uint8_t>& AcName() const { return acName_; }

 private:
  // The Service-Name and a new Host-Uniq, which every PADI and PADR carry.
  ByteWriter RequestTags();
  void SendPadi();
  void SendPadr();
  void SendPadt();
  void Send(const MacAddress& destination, PppoeCode code, uint16_t sessionId, Bytes tags);
  void ReceivePado(const PppoeFrame& frame, const std::vector<PppoeTag>& tags);
  void ReceivePads(const PppoeFrame& frame, const std::vector<PppoeTag>& tags);
  void ReceivePadt(const PppoeFrame& frame);
  void Fail();
  // The Host-Uniq value that the last PADI or PADR carried, least significant byte first.
  std::array<uint8_t, 4> HostUniqBytes() const;

  PppoeFrameSink& sink_;
  MacAddress own_;
  MacAddress server_{};
  PppoeState state_ = PppoeState::Idle;
  bool failed_ = false;
  unsigned retries_ = 0;
  uint32_t hostUniq_ = 0;
  uint16_t sessionId_ = 0;
  std::vector<uint8_t> acName_;
  std::vector<uint8_t> acCookie_;
};
