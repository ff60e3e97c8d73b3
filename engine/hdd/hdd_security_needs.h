// What the disk-security unit needs of the rest of the engine: its strings, the hooks around the POST prompt, the
// graphics screen under it, the text message box, the status-code service and the variable cache's copy of the
// security page's variable. The engine gives them (firmware_hdd_peers.h); a test gives fakes.
#pragma once

#include <vector>

#include "forms/setup_data.h"
#include "uefi/bytes.h"
#include "uefi/text.h"

class HddSecurityNeeds {
 public:
  // Adds the text as one string in every language of the engine's package list; 0 when none took it.
  virtual StringId HiiStringAddEveryLanguage(StringView text) = 0;
  virtual String Text(StringId id) = 0;
  // Runs the POST key-check hooks and resets ConIn before a prompt.
  virtual void PromptKeysPrepare() = 0;
  // Keeps the graphics screen while the text prompts run, and puts it back after.
  virtual void GraphicsSave() = 0;
  virtual void GraphicsRestore() = 0;
  virtual void MessageBox(StringId message) = 0;
  virtual void StatusCodeReport(uint32_t type, uint32_t value) = 0;
  // The number of entries of the engine's variable list.
  virtual size_t EngineVariableCount() = 0;
  // The variable cache's copy of the security page's variable, and its replacement; nothing when it has none.
  virtual std::optional<std::vector<uint8_t>> CachedState() = 0;
  virtual Status CachedStateSet(Bytes state) = 0;
  // Where a question's value lies in its store.
  virtual uint16_t VarOffset(const Control& control) = 0;

 protected:
  ~HddSecurityNeeds() = default;
};
