// What expressions need of HII strings: a package list's text by id in the platform language, and strings of
// their own for the texts they compute.
#pragma once

#include "uefi/status.h"

class FormStrings {
 public:
  virtual ~FormStrings() = default;

  virtual Result<String> Get(HiiHandle hii, StringId id) = 0;
  // A new string with the same text in every language of the package list.
  virtual Result<StringId> Add(HiiHandle hii, StringView text) = 0;
  // Sets the text of an existing string in every language of the package list.
  virtual Status Update(HiiHandle hii, StringId id, StringView text) = 0;
};
