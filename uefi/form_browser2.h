// The Form Browser 2 protocol: shows a driver's form sets, and lets a driver's ConfigAccess callback read and change
// the browser's working copy of one of its buffer stores while the browser calls it.
#pragma once

#include "uefi/hii_config.h"

// Where on the screen the forms may be drawn, in text cells.
struct FormBrowserScreen {
  size_t leftColumn;
  size_t rightColumn;
  size_t topRow;
  size_t bottomRow;
};

struct FormBrowser2Protocol {
  static constexpr Guid kGuid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;

  Status(EFIAPI* SendForm)(const FormBrowser2Protocol* self, const HiiHandle* handles, size_t handleCount,
                           const Guid* formSetGuid, FormId formId, const FormBrowserScreen* screen,
                           BrowserActionRequest* actionRequest);
  // `resultsData` is a configuration string without its header: the results of the store when `retrieveData` is
  // set, the new values to apply otherwise. `resultsDataSize` is in bytes, terminator included.
  Status(EFIAPI* BrowserCallback)(const FormBrowser2Protocol* self, size_t* resultsDataSize, char16_t* resultsData,
                                  Boolean retrieveData, const Guid* variableGuid, const char16_t* variableName);
};
static_assert(sizeof(FormBrowser2Protocol) == 16);
