// What the ConfigAccess callbacks need of units built elsewhere: the HII strings that carry text values, the
// password encoding, the clean-up of pages that a driver may have changed, and the pages and dialogs that carry out
// a driver's action request.
#pragma once

#include <vector>

#include "forms/setup_data.h"

class CallbackStrings {
 public:
  static constexpr StringId kNoString = 0xFFFF;

  virtual ~CallbackStrings() = default;
  // A new string of a package list, set in every language it supports; `kNoString` on failure.
  virtual StringId NewStringAllLanguages(HiiHandle hii, StringView text) = 0;
  // The text in the platform language.
  virtual Result<String> GetString(HiiHandle hii, StringId id) = 0;
  // Overwrites the text in every language, so that a clear-text password does not stay in the database.
  virtual void WipeString(HiiHandle hii, StringId id) = 0;
};

class PasswordEncoding {
 public:
  virtual ~PasswordEncoding() = default;
  // The stored form of a password of that many bytes.
  virtual Result<std::vector<uint8_t>> PasswordEncodeCopy(Bytes password) = 0;
};

class DynamicPageCleanup {
 public:
  virtual ~DynamicPageCleanup() = default;
  // Brings the pages in line with package lists that a driver changed while it was called.
  virtual Status DynamicPagesCleanup() = 0;
};

class BrowserPageActions {
 public:
  virtual ~BrowserPageActions() = default;
  // The confirm dialogs of a reset without saving, a save and exit, and an exit without saving.
  virtual void ActionResetWithoutSaving() = 0;
  virtual void ActionSaveAndExit() = 0;
  virtual void ActionExitWithoutSaving() = 0;
  // Shows again the page that is current, or its parent.
  virtual Status GuiReshowCurrentPage() = 0;
  virtual PageIndex CurrentPage() const = 0;
};
