// The package lists whose first form package holds a form set, each with a copy of that package, and one last entry
// for the engine's own form set. A form package is exported once and shared by every control that points into it.
#pragma once

#include <vector>

#include "forms/setup_data.h"
#include "uefi/hii_database.h"

// Offsets in a form package. Ops begin after the package header.
inline constexpr size_t kFormPackageIfrStart = sizeof(HiiPackageHeader);
// FORM_SET: GUID, title, help, then the class GUIDs that its flags count.
inline constexpr size_t kFormSetGuidAt = 2;
inline constexpr size_t kFormSetTitleAt = 18;
inline constexpr size_t kFormSetHelpAt = 20;
inline constexpr size_t kFormSetFlagsAt = 22;
inline constexpr size_t kFormSetClassGuidsAt = 23;
// A GUID op with the classic extensions: its extension opcode, and a class or subclass after it.
inline constexpr size_t kGuidOpGuidAt = 2;
inline constexpr size_t kGuidOpExtensionAt = 18;
inline constexpr size_t kGuidOpClassAt = 19;

struct HiiHandleEntry {
  SharedPackage package;  // the first form package, header included; null once the list is gone
  HiiHandle hii = nullptr;
  uint16_t classId = 0;
  uint16_t subclass = 0;
  bool parsed = false;

  size_t size() const { return package ? package->size() : 0; }
  Guid FormSetGuid() const;
  // Whether the form set holds a FORM or FORM_MAP with this id.
  bool HasForm(FormId form) const;
};

// The first form package of a package list, kept only when its first op is a FORM_SET. None when the list cannot be
// exported or holds no form set.
SharedPackage HiiExportPackageList(const HiiDatabaseProtocol& database, HiiHandle list);

// Sets class and subclass from the form set's class and subclass GUID ops (0 when absent).
void IfrScanFormSet(HiiHandleEntry& entry);

class HiiHandleList {
 public:
  std::vector<HiiHandleEntry> entries;  // the last one is the engine's own

  // Every package list of the database that holds a form set, or those of a Form Browser 2 call, then the engine's.
  Status Build(const HiiDatabaseProtocol& database, const std::vector<HiiHandle>* only);

  // The first entry (never the engine's) whose form set has this GUID, class and subclass and a form with this id;
  // the engine's entry otherwise.
  size_t Find(const Guid& formSet, uint16_t classId, uint16_t subclass, FormId form) const;
  // The entry of a package list, never the engine's; none when it is not listed.
  std::optional<size_t> IndexOf(HiiHandle list) const;
  size_t EngineEntry() const { return entries.empty() ? 0 : entries.size() - 1; }
  // A new package list goes in before the engine's entry.
  size_t Insert(HiiHandleEntry entry);
};
