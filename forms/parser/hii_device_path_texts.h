// The device path texts and strings by which links to another driver's form find their target, read from the
// firmware: the driver of a package list comes from the HII Database, its path's text from the Device Path To Text
// protocol (looked for when first needed, and kept once found), and strings in the platform language.
#pragma once

#include "engine/engine_strings.h"
#include "forms/parser/device_path_texts.h"
#include "uefi/device_path_to_text.h"

class HiiDevicePathTexts : public DevicePathTexts {
 public:
  HiiDevicePathTexts(const HiiServices& hii, EngineStrings& strings) : hii_(hii), strings_(strings) {}

  String DevicePathTextOfHandle(HiiHandle list) override;
  String StringOf(HiiHandle list, StringId id) override;

 private:
  const HiiServices& hii_;
  EngineStrings& strings_;
  const DevicePathToTextProtocol* toText_ = nullptr;
};
