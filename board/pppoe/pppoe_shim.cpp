#include "board/pppoe/pppoe_shim.h"

#include <algorithm>
#include <deque>

#include "board/pppoe/pppoe_shim_frames.h"
#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/simple_network.h"

namespace {

constexpr size_t kMacSize = 6;
// Answers that the IP stack has not yet read are few (one for each ARP request); a stack that stops reading must
// not make the queue grow without end.
constexpr size_t kMaxQueuedAnswers = 16;

}  // namespace

// One NIC's members as the NIC gave them, and the frames that stand in for the IP stack's while a session is up.
class ShimmedNic {
 public:
  explicit ShimmedNic(SimpleNetworkProtocol& snp)
      : snp_(snp), getStatus_(snp.GetStatus), transmit_(snp.Transmit), receive_(snp.Receive) {}

  SimpleNetworkProtocol& snp() const { return snp_; }

  void Wrap();
  void Unwrap();

  Status GetStatus(uint32_t* interruptStatus, void** transmitted);
  Status Transmit(size_t headerSize, size_t bufferSize, void* buffer, const HardwareAddress* source,
                  const HardwareAddress* destination, const uint16_t* protocol);
  Status Receive(size_t* headerSize, size_t* bufferSize, void* buffer, HardwareAddress* source,
                 HardwareAddress* destination, uint16_t* protocol);

 private:
  // A session frame sent in place of the stack's frame, kept until the NIC hands it back.
  struct InFlight {
    std::vector<uint8_t> frame;
    void* callerBuffer;
  };

  const OrbaPppoeData* Session() const;
  std::vector<uint8_t> WholeFrame(size_t headerSize, size_t bufferSize, const void* buffer,
                                  const HardwareAddress* source, const HardwareAddress* destination,
                                  const uint16_t* protocol) const;
  Status Deliver(Bytes frame, size_t* headerSize, size_t* bufferSize, void* buffer, HardwareAddress* source,
                 HardwareAddress* destination, uint16_t* protocol) const;

  SimpleNetworkProtocol& snp_;
  SimpleNetworkProtocol::GetStatusFunction getStatus_;
  SimpleNetworkProtocol::TransmitFunction transmit_;
  SimpleNetworkProtocol::ReceiveFunction receive_;
  std::deque<InFlight> inFlight_;
  // The stack's buffers that never went to the NIC (answered here or dropped), to hand back as sent.
  std::deque<void*> handBack_;
  std::deque<std::vector<uint8_t>> answers_;
};

namespace {

// The wrapped NICs, found again from the protocol that the stack calls through.
std::vector<std::unique_ptr<ShimmedNic>>& Nics() {
  static std::vector<std::unique_ptr<ShimmedNic>> nics;
  return nics;
}

ShimmedNic* NicOf(SimpleNetworkProtocol* snp) {
  for (const auto& nic : Nics()) {
    if (&nic->snp() == snp) return nic.get();
  }
  return nullptr;
}

Status EFIAPI ShimGetStatus(SimpleNetworkProtocol* self, uint32_t* interruptStatus, void** transmitted) {
  ShimmedNic* nic = NicOf(self);
  return nic ? nic->GetStatus(interruptStatus, transmitted) : EFI_INVALID_PARAMETER;
}

Status EFIAPI ShimTransmit(SimpleNetworkProtocol* self, size_t headerSize, size_t bufferSize, void* buffer,
                           const HardwareAddress* source, const HardwareAddress* destination,
                           const uint16_t* protocol) {
  ShimmedNic* nic = NicOf(self);
  return nic ? nic->Transmit(headerSize, bufferSize, buffer, source, destination, protocol) : EFI_INVALID_PARAMETER;
}

Status EFIAPI ShimReceive(SimpleNetworkProtocol* self, size_t* headerSize, size_t* bufferSize, void* buffer,
                          HardwareAddress* source, HardwareAddress* destination, uint16_t* protocol) {
  ShimmedNic* nic = NicOf(self);
  return nic ? nic->Receive(headerSize, bufferSize, buffer, source, destination, protocol) : EFI_INVALID_PARAMETER;
}

void PutU16Be(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

}  // namespace

void ShimmedNic::Wrap() {
  snp_.GetStatus = ShimGetStatus;
  snp_.Transmit = ShimTransmit;
  snp_.Receive = ShimReceive;
}

void ShimmedNic::Unwrap() {
  snp_.GetStatus = getStatus_;
  snp_.Transmit = transmit_;
  snp_.Receive = receive_;
}

// The open session of this NIC, or null: the record is installed once a boot and then only rewritten.
const OrbaPppoeData* ShimmedNic::Session() const {
  const auto* session = LocateProtocol<OrbaPppoeData>();
  if (!session || session->valid != 1 || !snp_.mode) return nullptr;
  if (!BytesEqual(session->clientAddress, Bytes(snp_.mode->currentAddress.bytes, kMacSize))) return nullptr;
  return session;
}

// The frame as it would leave the NIC: with a header size, the NIC would have written the header from the arguments.
std::vector<uint8_t> ShimmedNic::WholeFrame(size_t headerSize, size_t bufferSize, const void* buffer,
                                            const HardwareAddress* source, const HardwareAddress* destination,
                                            const uint16_t* protocol) const {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  std::vector<uint8_t> frame(bytes, bytes + bufferSize);
  if (headerSize == 0) return frame;
  if (headerSize != kEthernetHeaderSize || bufferSize < kEthernetHeaderSize || !destination || !protocol) return {};
  const HardwareAddress& from = source ? *source : snp_.mode->currentAddress;
  std::copy_n(destination->bytes, kMacSize, frame.begin());
  std::copy_n(from.bytes, kMacSize, frame.begin() + kMacSize);
  PutU16Be(frame.data() + 2 * kMacSize, *protocol);
  return frame;
}

Status ShimmedNic::Transmit(size_t headerSize, size_t bufferSize, void* buffer, const HardwareAddress* source,
                            const HardwareAddress* destination, const uint16_t* protocol) {
  const OrbaPppoeData* session = Session();
  if (!session || !buffer) return transmit_(&snp_, headerSize, bufferSize, buffer, source, destination, protocol);
  const std::vector<uint8_t> frame = WholeFrame(headerSize, bufferSize, buffer, source, destination, protocol);
  // The client's own discovery and PPP frames go out as they are.
  if (frame.size() >= kEthernetHeaderSize && frame[2 * kMacSize] == OrbaPppoeData::kSessionEthertype >> 8 &&
      frame[2 * kMacSize + 1] == (OrbaPppoeData::kSessionEthertype & 0xFF)) {
    return transmit_(&snp_, headerSize, bufferSize, buffer, source, destination, protocol);
  }
  ShimOutgoing out = PppoeShimOutgoing(frame, *session);
  switch (out.action) {
    case ShimAction::Send: {
      InFlight& sent = inFlight_.emplace_back(InFlight{std::move(out.frame), buffer});
      const Status status = transmit_(&snp_, 0, sent.frame.size(), sent.frame.data(), nullptr, nullptr, nullptr);
      if (Failed(status)) inFlight_.pop_back();
      return status;
    }
    case ShimAction::Answer:
      if (answers_.size() < kMaxQueuedAnswers) answers_.push_back(std::move(out.frame));
      break;
    case ShimAction::Drop: break;
  }
  handBack_.push_back(buffer);
  return EFI_SUCCESS;
}

Status ShimmedNic::GetStatus(uint32_t* interruptStatus, void** transmitted) {
  TRY(getStatus_(&snp_, interruptStatus, transmitted));
  if (!transmitted) return EFI_SUCCESS;
  if (*transmitted) {
    const auto ours = std::find_if(inFlight_.begin(), inFlight_.end(),
                                   [&](const InFlight& sent) { return sent.frame.data() == *transmitted; });
    if (ours != inFlight_.end()) {
      *transmitted = ours->callerBuffer;
      inFlight_.erase(ours);
    }
    return EFI_SUCCESS;
  }
  if (!handBack_.empty()) {
    *transmitted = handBack_.front();
    handBack_.pop_front();
    if (interruptStatus) *interruptStatus |= kSnpTransmitInterrupt;
  }
  return EFI_SUCCESS;
}

// Hands `frame` to the stack as the NIC would have.
Status ShimmedNic::Deliver(Bytes frame, size_t* headerSize, size_t* bufferSize, void* buffer, HardwareAddress* source,
                           HardwareAddress* destination, uint16_t* protocol) const {
  if (*bufferSize < frame.size()) {
    *bufferSize = frame.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  std::copy(frame.begin(), frame.end(), static_cast<uint8_t*>(buffer));
  *bufferSize = frame.size();
  if (headerSize) *headerSize = kEthernetHeaderSize;
  if (destination) std::copy_n(frame.begin(), kMacSize, destination->bytes);
  if (source) std::copy_n(frame.begin() + kMacSize, kMacSize, source->bytes);
  if (protocol) *protocol = static_cast<uint16_t>(frame[2 * kMacSize] << 8 | frame[2 * kMacSize + 1]);
  return EFI_SUCCESS;
}

Status ShimmedNic::Receive(size_t* headerSize, size_t* bufferSize, void* buffer, HardwareAddress* source,
                           HardwareAddress* destination, uint16_t* protocol) {
  if (!bufferSize || !buffer) return receive_(&snp_, headerSize, bufferSize, buffer, source, destination, protocol);
  if (!answers_.empty()) {
    const Status status = Deliver(answers_.front(), headerSize, bufferSize, buffer, source, destination, protocol);
    if (!Failed(status)) answers_.pop_front();
    return status;
  }
  const size_t room = *bufferSize;
  TRY(receive_(&snp_, headerSize, bufferSize, buffer, source, destination, protocol));
  const OrbaPppoeData* session = Session();
  if (!session) return EFI_SUCCESS;
  const auto unwrapped = PppoeShimIncoming(Bytes(static_cast<const uint8_t*>(buffer), *bufferSize), *session);
  if (!unwrapped) return EFI_SUCCESS;
  // An unwrapped frame is shorter than the session frame that carried it, so it fits where that one did.
  *bufferSize = room;
  return Deliver(*unwrapped, headerSize, bufferSize, buffer, source, destination, protocol);
}

Result<std::unique_ptr<PppoeShim>> PppoeShim::Start() {
  auto shim = std::make_unique<PppoeShim>();
  shim->nicArrived_ =
      TRY(Event::OnProtocol(SimpleNetworkProtocol::kGuid, Tpl::Callback, [shim = shim.get()] { shim->WrapNewNics(); }));
  shim->WrapNewNics();
  return shim;
}

PppoeShim::~PppoeShim() {
  for (const auto& nic : Nics()) nic->Unwrap();
  Nics().clear();
}

void PppoeShim::WrapNewNics() {
  for (const Handle handle : HandlesWith(SimpleNetworkProtocol::kGuid)) {
    auto* snp = ProtocolOn<SimpleNetworkProtocol>(handle);
    if (!snp) continue;
    const bool known = std::any_of(Nics().begin(), Nics().end(), [&](const auto& nic) { return &nic->snp() == snp; });
    if (known) continue;
    auto& nic = Nics().emplace_back(std::make_unique<ShimmedNic>(*snp));
    nic->Wrap();
    DebugPrint("PPPoE shim: wrapped a NIC");
  }
}
