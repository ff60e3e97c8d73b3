// The variables that the POST hand-over reads and writes.
#pragma once

#include "protocols/setup_variables.h"
#include "uefi/variable.h"

inline Variable BootFlowVariable() { return {u"BootFlow", "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid}; }
inline Variable TpmBootFlowVariable() { return {u"TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid}; }
// 1 asks for the firmware update at the next start.
inline Variable EnterBriskUpdateVariable() {
  return {u"EnterBriskUpdate", "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid};
}
// Two bytes; byte 1 is set while the platform's settings were lost and not yet looked at.
inline Variable CmosFailVariable() { return {u"CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"_guid}; }
inline Variable OsIndicationsVariable() { return {u"OsIndications", kGlobalVariableGuid}; }
inline Variable OsIndicationsSupportedVariable() { return {u"OsIndicationsSupported", kGlobalVariableGuid}; }
inline Variable BootNextVariable() { return {u"BootNext", kGlobalVariableGuid}; }
inline Variable BootOrderVariable() { return {u"BootOrder", kGlobalVariableGuid}; }

inline constexpr uint64_t kOsIndicationBootToFirmwareUi = 1u << 0;
