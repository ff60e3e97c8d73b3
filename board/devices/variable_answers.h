// The board's answers for the global variables that the firmware write-protects before our drivers run:
// OsIndicationsSupported, BootOptionSupport and PlatformLangCodes. Reads of these names get the board's values,
// and writes change the board's copy, for as long as boot services last.
#pragma once

#include <optional>
#include <vector>

#include "uefi/guid.h"
#include "uefi/status.h"

class VariableAnswers {
 public:
  // With the board's values.
  VariableAnswers();

  // Nothing when the variable is not one of the board's: the firmware answers it.
  std::optional<Status> Get(StringView name, const Guid& vendor, uint32_t* attributes, size_t* size, void* data) const;
  std::optional<Status> Set(StringView name, const Guid& vendor, uint32_t attributes, Bytes data);

 private:
  struct Answer {
    StringView name;
    uint32_t attributes;
    std::vector<uint8_t> value;
  };

  Answer* Find(StringView name, const Guid& vendor);
  const Answer* Find(StringView name, const Guid& vendor) const;

  std::vector<Answer> answers_;
};

// Puts the answers in front of the runtime services' GetVariable and SetVariable until ExitBootServices, when the
// firmware's own functions go back. EFI_ALREADY_STARTED when they are installed already.
Status VariableAnswersInstall();
