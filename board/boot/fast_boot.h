// The board's fast path, which the machine's firmware lacks: it boots the first option of BootOrder itself, with
// BootCurrent naming it, without the setup engine's own launch.
#pragma once

#include <memory>

#include "protocols/platform_calls.h"
#include "uefi/handles.h"

namespace board {

class FastBoot {
 public:
  // `image` is the parent of the images it starts.
  static Result<std::unique_ptr<FastBoot>> Start(Handle image);
  explicit FastBoot(Handle image) : image_(image) {}
  FastBoot(const FastBoot&) = delete;
  ~FastBoot();

  // EFI_NOT_FOUND without a first option that parses; else the option's own status.
  Status BootFirstOption();

 private:
  static Status EFIAPI BootEntry();

  Handle image_;
  FastBootProtocol protocol_{BootEntry};
  InstalledProtocol installed_;
};

}  // namespace board
