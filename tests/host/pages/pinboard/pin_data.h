// A small engine setup data made by hand for the Pinboard's and Search's tests: pages of the main form set and
// another, each control with a prompt and a place of its own, so that its Pinboard keys name it.
#pragma once

#include <map>

#include "forms/setup_data.h"
#include "pages/search/search_index.h"

namespace pin_data {

inline constexpr Guid kOtherFormSet = {0x0B0E0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
inline const HiiHandle kHii = reinterpret_cast<HiiHandle>(uintptr_t{0x1000});

class Data {
 public:
  Data() {
    setup.formSets = {{kMainFormSet}, {kOtherFormSet}};
    setup.pages.push_back({});  // the root page
    // The tests keep references to the controls they add.
    setup.controls.reserve(kMostControls);
  }

  PageIndex AddPage(FormId form, PageIndex parent = kRootPage, FormSetIndex formSet = 0) {
    Page page;
    page.hii = kHii;
    page.form = form;
    page.formSet = formSet;
    page.parent = parent;
    page.index = static_cast<PageIndex>(setup.pages.size());
    setup.pages.push_back(page);
    return page.index;
  }

  // A control on `page` whose prompt reads `prompt`; the place of its op makes its keys.
  Control& AddControl(PageIndex page, ControlType type, const char16_t* prompt, PageIndex destination = kNoPage) {
    Control control;
    control.hii = kHii;
    control.type = type;
    control.page = page;
    control.destinationPage = destination;
    control.prompt = static_cast<StringId>(prompts.size() + 1);
    control.op.packageOffset = nextPlace;
    nextPlace += kPlaceStep;
    prompts[control.prompt] = prompt;
    setup.pages[page].controls.push_back(static_cast<ControlIndex>(setup.controls.size()));
    setup.controls.push_back(control);
    return setup.controls.back();
  }

  PinRecord RecordOf(const Control& control) const {
    const ControlKeys keys = FavControlKeys(control);
    return {.key = keys.key, .secondKey = keys.secondKey, .form = setup.pages[control.page].form};
  }

  static constexpr size_t kMostControls = 4096;
  static constexpr uint32_t kPlaceStep = 0x10007;  // both keys differ from one control to the next
  SetupData setup;
  std::map<StringId, String> prompts;
  uint32_t nextPlace = 0x20;
};

}  // namespace pin_data
