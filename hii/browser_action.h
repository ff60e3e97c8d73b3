// The names of the form browser's callback actions, as a driver's debug log writes them.
#pragma once

#include <string_view>

#include "uefi/hii_config.h"

namespace hii {

constexpr std::string_view BrowserActionName(BrowserAction action) {
  switch (action) {
    case BrowserAction::Changing: return "CHANGING";
    case BrowserAction::Changed: return "CHANGED";
    case BrowserAction::Retrieve: return "RETRIEVE";
    case BrowserAction::FormOpen: return "FORM_OPEN";
    case BrowserAction::FormClose: return "FORM_CLOSE";
    case BrowserAction::DefaultStandard: return "DEFAULT_STANDARD";
    case BrowserAction::DefaultManufacturing: return "DEFAULT_MANUFACTURING";
    default: return "OTHER";
  }
}

}  // namespace hii
