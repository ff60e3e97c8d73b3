#include "uefi/device_path.h"

#include "uefi/handles.h"

namespace {

constexpr DevicePath kEndNode{path_node::kEnd, sizeof(DevicePath)};

Result<DevicePathNode> ReadNode(ByteReader& in) {
  const auto header = TRY(in.Read<DevicePath>());
  if (header.length < sizeof(DevicePath)) return EFI_BAD_BUFFER_SIZE;
  return DevicePathNode{header.kind, TRY(in.Bytes(header.length - sizeof(DevicePath)))};
}

}  // namespace

OwnedDevicePath::OwnedDevicePath() : bytes_(ByteWriter().Write(kEndNode).Take()) {}

Result<OwnedDevicePath> OwnedDevicePath::Parse(Bytes bytes) {
  OwnedDevicePath path;
  ByteReader in(bytes);
  while (true) {
    const DevicePathNode node = TRY(ReadNode(in));
    if (node.kind == path_node::kEnd) return path;
    path.Append(node.kind, node.payload);
  }
}

OwnedDevicePath OwnedDevicePath::CopyOf(const DevicePath* path) {
  OwnedDevicePath copy;
  while (path && path->kind != path_node::kEnd && path->length >= sizeof(DevicePath)) {
    const auto* node = reinterpret_cast<const uint8_t*>(path);
    copy.InsertBeforeEnd({node, path->length});
    path = reinterpret_cast<const DevicePath*>(node + path->length);
  }
  return copy;
}

OwnedDevicePath OwnedDevicePath::Of(Handle handle) { return CopyOf(handle ? ProtocolOn<DevicePath>(handle) : nullptr); }

OwnedDevicePath& OwnedDevicePath::Append(DevicePathKind kind, Bytes payload) {
  if (payload.size() > UINT16_MAX - sizeof(DevicePath)) Panic("device path node too long");
  const DevicePath header{kind, static_cast<uint16_t>(sizeof(DevicePath) + payload.size())};
  InsertBeforeEnd(ByteWriter().Write(header).Bytes(payload).View());
  return *this;
}

OwnedDevicePath& OwnedDevicePath::Append(const OwnedDevicePath& tail) {
  InsertBeforeEnd(tail.WithoutEnd());
  return *this;
}

std::vector<DevicePathNode> OwnedDevicePath::Nodes() const& {
  std::vector<DevicePathNode> nodes;
  for (ByteReader in(WithoutEnd()); !in.AtEnd();) nodes.push_back(*ReadNode(in));
  return nodes;
}

bool OwnedDevicePath::StartsWith(const OwnedDevicePath& prefix) const {
  const Bytes wanted = prefix.WithoutEnd();
  return wanted.size() <= WithoutEnd().size() && BytesEqual(bytes().first(wanted.size()), wanted);
}

void OwnedDevicePath::InsertBeforeEnd(Bytes nodes) {
  bytes_.insert(bytes_.end() - sizeof(DevicePath), nodes.begin(), nodes.end());
}

OwnedDevicePath DevicePathAppend(const DevicePath* first, const DevicePath* second) {
  return OwnedDevicePath::CopyOf(first).Append(OwnedDevicePath::CopyOf(second));
}

OwnedDevicePath FileDevicePath(Handle device, StringView fileName) {
  return OwnedDevicePath::Of(device).Append(path_node::kFilePath, ByteWriter().Utf16String(fileName).View());
}

Result<Guid> FirmwareFileName(const DevicePath* path) {
  const OwnedDevicePath copy = OwnedDevicePath::CopyOf(path);
  for (const DevicePathNode& node : copy.Nodes()) {
    if (node.kind == path_node::kFirmwareFile) return ReadAt<Guid>(node.payload, 0);
  }
  return EFI_NOT_FOUND;
}
