// The engine's adjustment of the board's main form set before setup shows it: some forms leave the menu they were
// declared under and become pages of their own, and some are kept off the top level.
#pragma once

#include <span>

#include "forms/setup_data.h"

class SetupEngine;

// A form that the adjustment acts on. A null handle matches the form in any package list.
struct FormAdjustRecord {
  Guid formSet;
  FormId form;
  HiiHandle hii = nullptr;
};

inline constexpr Guid kBoardMainFormSet = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
inline constexpr Guid kBoardSecondFormSet = "941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid;

// Forms that lose their parent page.
inline constexpr FormAdjustRecord kUnparentForms[] = {
    {kBoardMainFormSet, 10003}, {kBoardMainFormSet, 10004}, {kBoardMainFormSet, 10009}, {kBoardMainFormSet, 10010},
    {kBoardMainFormSet, 10013}, {kBoardMainFormSet, 10015}, {kBoardMainFormSet, 10017}, {kBoardMainFormSet, 10018},
};
// Forms that are reached only through a menu and are not placed as an outside form set's top form.
inline constexpr FormAdjustRecord kShowForms[] = {
    {kBoardMainFormSet, 10001},
    {kBoardMainFormSet, 10019},
    {kBoardSecondFormSet, 0},
};

// Applies the two lists to the pages of `setup`.
void FormsAdjust(SetupData& setup, std::span<const FormAdjustRecord> unparent, std::span<const FormAdjustRecord> show);

// The entry of the forms-filter hook: the lists above on the engine's setup data.
void SetupFormsAdjust(SetupEngine& engine);
