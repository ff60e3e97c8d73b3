#include "board/devices/console_input.h"

#include "board/devices/settings.h"
#include "uefi/debug.h"
#include "uefi/graphics_output.h"
#include "uefi/simple_text_output.h"

namespace {

// The firmware's extended input behind the system table's console input, even once the console-in handle was moved.
SimpleTextInputExProtocol* FirmwareInput() {
  if (auto* input = ProtocolOn<SimpleTextInputExProtocol>(gSystem->consoleInHandle)) return input;
  for (Handle handle : HandlesWith(SimpleTextInputProtocol::kGuid)) {
    if (ProtocolOn<SimpleTextInputProtocol>(handle) == gSystem->conIn) {
      return ProtocolOn<SimpleTextInputExProtocol>(handle);
    }
  }
  return nullptr;
}

}  // namespace

Result<std::unique_ptr<ConsoleInput>> ConsoleInput::Start() {
  auto console = std::make_unique<ConsoleInput>();
  console->input_ = FirmwareInput();
  if (!console->input_ || !gSystem->conIn) return EFI_NOT_FOUND;

  console->keyCode_ = {
      .protocol = {.Reset = Reset,
                   .ReadKey = ReadKey,
                   .waitForKey = console->input_->waitForKeyEx,
                   .SetState = SetState,
                   .RegisterKeyNotify = RegisterKeyNotify,
                   .UnregisterKeyNotify = UnregisterKeyNotify},
      .owner = console.get(),
  };
  console->control_ = {
      .protocol = {.GetMode = GetMode, .SetMode = SetMode, .LockStdIn = LockStdIn},
      .owner = console.get(),
  };
  console->injection_ = {.protocol = {.Type = Type}, .owner = console.get()};

  TRY(console->InstallOn(nullptr, ConsoleControlProtocol::kGuid, &console->control_.protocol));
  TRY(console->InstallOn(nullptr, BoardKeyInjectionProtocol::kGuid, &console->injection_.protocol));
  TRY(console->InstallOn(gSystem->consoleInHandle, KeyCodeProtocol::kGuid, &console->keyCode_.protocol));
  const Handle out = gSystem->consoleOutHandle;
  if (out && out != gSystem->consoleInHandle) {
    TRY(console->InstallOn(out, KeyCodeProtocol::kGuid, &console->keyCode_.protocol));
    TRY(console->InstallOn(out, SimpleTextInputExProtocol::kGuid, console->input_));
    TRY(console->InstallOn(out, SimpleTextInputProtocol::kGuid, gSystem->conIn));
  }
  return console;
}

Status ConsoleInput::InstallOn(Handle handle, const Guid& guid, void* interface) {
  if (handle && HandleHas(handle, guid)) return EFI_SUCCESS;
  installed_.push_back(TRY(InstalledProtocol::Install(guid, interface, handle)));
  return EFI_SUCCESS;
}

Status EFIAPI ConsoleInput::Reset(KeyCodeProtocol* self, Boolean extendedVerification) {
  ConsoleInput& console = Of(self);
  // What was typed ahead goes with the keyboard's own queue.
  console.typed_.clear();
  return console.input_->Reset(console.input_, extendedVerification);
}

void ConsoleInput::FeedLock() {
  KeyData stroke{};
  while (lock_.locked() && Succeeded(input_->ReadKeyStrokeEx(input_, &stroke))) lock_.Type(stroke.key.unicodeChar);
}

Status EFIAPI ConsoleInput::ReadKey(KeyCodeProtocol* self, KeyCodeData* key) {
  ConsoleInput& console = Of(self);
  if (!key) return EFI_INVALID_PARAMETER;
  if (console.lock_.locked()) {
    console.FeedLock();
    if (console.lock_.locked()) return EFI_NOT_READY;
  }
  if (!console.typed_.empty()) {
    *key = console.typed_.front();
    console.typed_.pop_front();
    return EFI_SUCCESS;
  }
  KeyData stroke{};
  TRY(console.input_->ReadKeyStrokeEx(console.input_, &stroke));
  *key = KeyCodeFromKeyData(stroke, console.lastToggles_);
  console.lastToggles_ = stroke.keyState.keyToggleState;
  if constexpr (kBoardLogInput) {
    DebugPrint("board: key scan %x char %x shift %x toggle %x position %u", key->key.scanCode, key->key.unicodeChar,
               key->keyState.keyShiftState, key->keyState.keyToggleState, key->position);
  }
  return EFI_SUCCESS;
}

Status EFIAPI ConsoleInput::SetState(KeyCodeProtocol* self, const uint8_t* toggleState) {
  SimpleTextInputExProtocol* input = Of(self).input_;
  return input->SetState(input, toggleState);
}

// Nothing in the firmware setup registers key notifications through this protocol; Simple Text Input Ex serves them.
Status EFIAPI ConsoleInput::RegisterKeyNotify(KeyCodeProtocol*, const KeyCodeData*, KeyCodeNotify, void**) {
  return EFI_UNSUPPORTED;
}

Status EFIAPI ConsoleInput::UnregisterKeyNotify(KeyCodeProtocol*, void*) { return EFI_INVALID_PARAMETER; }

Status EFIAPI ConsoleInput::GetMode(ConsoleControlProtocol* self, ConsoleScreenMode* mode, Boolean* graphicsExists,
                                    Boolean* inputLocked) {
  ConsoleInput& console = Of(self);
  if (mode) *mode = console.mode_;
  if (graphicsExists) *graphicsExists = ProtocolExists(GraphicsOutputProtocol::kGuid);
  if (inputLocked) {
    console.FeedLock();
    *inputLocked = console.lock_.locked();
  }
  return EFI_SUCCESS;
}

Status EFIAPI ConsoleInput::SetMode(ConsoleControlProtocol* self, ConsoleScreenMode mode) {
  if (mode != ConsoleScreenMode::Text && mode != ConsoleScreenMode::Graphics) return EFI_UNSUPPORTED;
  ConsoleInput& console = Of(self);
  if (mode == ConsoleScreenMode::Graphics && console.mode_ == ConsoleScreenMode::Text && gSystem->conOut) {
    // A blinking text cursor would be drawn over the picture.
    gSystem->conOut->EnableCursor(gSystem->conOut, false);
  }
  console.mode_ = mode;
  return EFI_SUCCESS;
}

Status EFIAPI ConsoleInput::Type(BoardKeyInjectionProtocol* self, const KeyCodeData* key) {
  ConsoleInput& console = Of(self);
  if (!key) return EFI_INVALID_PARAMETER;
  if (console.typed_.size() >= kTypedAheadLimit) return EFI_OUT_OF_RESOURCES;
  console.typed_.push_back(*key);
  // Whoever waits for a key wakes and reads this one.
  gBoot->SignalEvent(console.keyCode_.protocol.waitForKey);
  return EFI_SUCCESS;
}

Status EFIAPI ConsoleInput::LockStdIn(ConsoleControlProtocol* self, const char16_t* password) {
  if (!password) {
    Of(self).lock_.Release();
    return EFI_SUCCESS;
  }
  return Of(self).lock_.Lock(password);
}
