// A package list of strings registered with the host's HII database for a test, and its strings read back by
// language.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/hii_services.h"
#include "tests/host/support/hii/hii_fixtures.h"

class RegisteredStrings {
 public:
  void Register(const std::vector<std::vector<uint8_t>>& packages) {
    HiiServicesFind(hii_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(hii_fixture::kListGuid, packages);
    ASSERT_EQ(hii_.database->NewPackageList(hii_.database, hii_fixture::AsList(list), nullptr, &handle_), EFI_SUCCESS);
  }
  // The string in `language`; "?" when there is none.
  String Text(const char* language, StringId id) const {
    std::vector<char16_t> buffer(4096);
    size_t size = buffer.size() * sizeof(char16_t);
    if (Failed(hii_.strings->GetString(hii_.strings, language, handle_, id, buffer.data(), &size, nullptr)))
      return u"?";
    return buffer.data();
  }

  HiiServices& hii() { return hii_; }
  HiiHandle handle() const { return handle_; }

 private:
  HiiServices hii_;
  HiiHandle handle_ = nullptr;
};
