// Finds controls by question id (and rules by rule id) without walking the pages each time: the tables of the setup
// data indexed once, and indexed again when they change. Only question ops answer to a question id, so that no
// statement, check or rule can stand in for a question; a check is found by its own op.
#pragma once

#include <unordered_map>

#include "forms/setup_data.h"

struct IndexedControl {
  ControlIndex control;
  PageIndex page;
  uint32_t position;  // in its page's list
};

class QuestionIndex {
 public:
  explicit QuestionIndex(const SetupData& setup) : setup_(setup) {}

  // The controls of a page that answer to a question id, in the page's order.
  std::span<const IndexedControl> OnPage(PageIndex page, QuestionId question);
  // The first control that answers to a question id on any page of a package list, in page-list order.
  const IndexedControl* InPackageList(HiiHandle hii, QuestionId question);
  // The first rule of a page with a rule id.
  const IndexedControl* RuleOnPage(PageIndex page, uint8_t rule);
  // The inconsistent-if or no-submit-if control of a page whose check op begins at `check`.
  const IndexedControl* CheckOnPage(PageIndex page, const uint8_t* check);

  // Drops the index; the next look-up builds it again. For when controls change in place: a change of the tables'
  // size or storage is noticed without it, and so is an entry that no longer holds, but not a question that a reused
  // slot added.
  void Invalidate() { built_ = false; }
  // Counts the times the index was built.
  uint32_t Generation() const { return generation_; }

 private:
  struct Signature {
    const void* pages;
    size_t pageCount;
    const void* controls;
    size_t controlCount;
    bool operator==(const Signature&) const = default;
  };
  struct HandleKey {
    HiiHandle hii;
    QuestionId question;
    bool operator==(const HandleKey&) const = default;
  };
  struct HandleKeyHash {
    size_t operator()(const HandleKey& key) const {
      return std::hash<const void*>()(key.hii) ^ (size_t{key.question} * 0x9E3779B97F4A7C15u);
    }
  };

  static uint32_t PageKey(PageIndex page, uint16_t id) { return uint32_t{page} << 16 | id; }
  Signature Current() const;
  void Build();
  const Control* At(const IndexedControl& entry) const;
  template <typename Found, typename Find, typename Holds>
  Found* Lookup(Find find, Holds holds);

  const SetupData& setup_;
  bool built_ = false;
  uint32_t generation_ = 0;
  Signature signature_{};
  std::unordered_map<uint32_t, std::vector<IndexedControl>> byPage_;
  std::unordered_map<HandleKey, IndexedControl, HandleKeyHash> byPackageList_;
  std::unordered_map<uint32_t, IndexedControl> rules_;
  std::unordered_multimap<const uint8_t*, IndexedControl> checks_;
};

// Whether a control answers to its question id: only a question op does.
bool AnswersToQuestionId(const Control& control);
bool IsCheckControl(const Control& control);

// The variable that a form set's variable store id names: the record of the control's package list with that id.
// EFI_NOT_FOUND when there is none.
Result<VariableIndex> VarFindByStoreId(const SetupData& setup, uint16_t storeId, const Control& control);
