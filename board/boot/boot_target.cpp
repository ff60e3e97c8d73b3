// A boot target of the machine tests: an application that says in the debug log which file it was started from,
// as which boot option, with which optional data, and returns, so that the boot manager goes on to the next option.
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace board {

namespace {

constexpr uint16_t kNoBootCurrent = 0xFFFF;

String FileOf(const LoadedImageProtocol& image) {
  String file;
  const OwnedDevicePath path = OwnedDevicePath::CopyOf(image.filePath);
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind == path_node::kFilePath) file += Utf16Field(node.payload);
  }
  return file;
}

std::string Hex(Bytes bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace

Status BootTargetMain(Handle image, SystemTable*) {
  const auto* loaded = ProtocolOn<LoadedImageProtocol>(image);
  if (!loaded) return EFI_UNSUPPORTED;
  const auto current = Variable{u"BootCurrent", kGlobalVariableGuid}.ReadAs<uint16_t>();
  const Bytes options(static_cast<const uint8_t*>(loaded->loadOptions),
                      loaded->loadOptions ? loaded->loadOptionsSize : 0);
  DebugPrint("boot target: %s ran as Boot%04X with optional data [%a]", FileOf(*loaded),
             current ? *current : kNoBootCurrent, Hex(options));
  return EFI_SUCCESS;
}

}  // namespace board
