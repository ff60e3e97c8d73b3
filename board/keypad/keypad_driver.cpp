// The on-screen keypad's driver: reads the face of its labels from its own file and publishes the keypad as the
// board's graphics overlay component. It stays resident; the setup finds it when an input field is clicked.

#include "board/keypad/keypad.h"
#include "board/keypad/keypad_sections.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/own_sections.h"

namespace {

Result<std::vector<uint8_t>> LabelFace(Handle image) {
  for (const OwnSection& section : TRY(OwnFreeformSections(image))) {
    if (section.subtype == kKeypadLabelFaceSection)
      return std::vector<uint8_t>(section.body.begin(), section.body.end());
  }
  return EFI_NOT_FOUND;
}

}  // namespace

Status KeypadDriverEntry(Handle image, SystemTable* system) {
  SystemTableAttach(system);
  auto face = LabelFace(image);
  if (!face) {
    DebugPrint("keypad: its file has no face for the labels: %r", face.status());
    return face.status();
  }
  auto painter = KeypadPainter::Create(*std::move(face));
  if (!painter) {
    DebugPrint("keypad: the face of the labels does not load: %r", painter.status());
    return painter.status();
  }
  // Resident for the rest of boot services: the protocol is never taken back.
  static Keypad keypad(*std::move(painter));
  static Result<InstalledProtocol> installed = InstalledProtocol::Install(keypad.protocol());
  if (!installed) {
    DebugPrint("keypad: cannot publish the overlay: %r", installed.status());
    return installed.status();
  }
  DebugPrint("keypad: ready");
  return EFI_SUCCESS;
}
