// Device paths from outside bytes: a parsed path must read back as itself, through every way the product walks one.
#include <cstdlib>

#include "uefi/device_path.h"

namespace {

// Parses the input into an owned path, then compares that path with the input, its node list, a
// second parse, a copy and itself appended twice. Input that does not parse ends the run without a
// finding.
void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  const auto parsed = OwnedDevicePath::Parse(input);
  if (!parsed) return 0;

  const Bytes bytes = parsed->bytes();
  // The owned bytes finish with an end node of one bare header, which is left out: 16 bytes hold
  // 12 of nodes.
  const size_t nodesSize = bytes.size() - sizeof(DevicePath);
  Check(nodesSize <= input.size() && BytesEqual(bytes.first(nodesSize), input.first(nodesSize)));

  size_t walked = 0;
  for (const DevicePathNode& node : parsed->Nodes()) {
    Check(node.kind != path_node::kEnd);
    walked += sizeof(DevicePath) + node.payload.size();
  }
  Check(walked == nodesSize);

  const auto again = OwnedDevicePath::Parse(bytes);
  Check(again && *again == *parsed);
  Check(OwnedDevicePath::CopyOf(parsed->get()) == *parsed);
  Check(parsed->StartsWith(OwnedDevicePath()) && parsed->StartsWith(*parsed));
  const OwnedDevicePath twice = DevicePathAppend(parsed->get(), parsed->get());
  Check(twice.Nodes().size() == 2 * parsed->Nodes().size() && twice.StartsWith(*parsed));
  return 0;
}
