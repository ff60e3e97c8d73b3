// What the machine tests' form drivers share: the package list of their one form set with its English strings, and
// its publication on a handle of their own beside their Config Access protocol, where it stays for the rest of boot
// services.
#pragma once

#include <span>
#include <vector>

#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "uefi/device_path.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"

namespace test_forms {

// The form set that `set` built and its strings, as one package list; a list that does not build stops the driver.
std::vector<uint8_t> TestPackageList(const Guid& listGuid, hii::FormSetBuilder& set, StringId languageName,
                                     std::span<const hii::StringEntry> strings);

struct PublishedForms {
  OwnedDevicePath path;
  Handle handle = nullptr;
  std::vector<uint8_t> list;
  HiiHandle hii = nullptr;
};

// Installs a vendor path of `vendor` and `access` on a new handle and registers `list` there.
Status TestFormsPublish(PublishedForms& forms, HiiDatabaseProtocol& database, const Guid& vendor,
                        HiiConfigAccessProtocol& access, std::vector<uint8_t> list);

}  // namespace test_forms
