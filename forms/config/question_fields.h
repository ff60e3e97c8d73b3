// What configuration access and callbacks read of a question's IFR op: where its value lies in its store and how
// wide it is. The op's layout is known to the form parser alone.
#pragma once

#include "forms/setup_data.h"

// The type and byte size of one entry of an ordered list.
struct OrderedListEntry {
  uint8_t type = 0;
  uint8_t size = 1;
};

class QuestionFields {
 public:
  virtual ~QuestionFields() = default;

  // The byte offset of the value in its store; 0 for a name/value store, whose value is found by its name.
  virtual uint16_t VarOffset(const Control& control) = 0;
  // The width of the value by the op: 0 for an op without a value and for an ordered list, whose width is its
  // entry size times its option or container count.
  virtual uint16_t ValueWidth(const Control& control) = 0;
  virtual OrderedListEntry OrderedListType(const Control& control) = 0;
  // The number of options that the question offers now.
  virtual uint32_t OptionCount(const Control& control) = 0;
};
