// How many bytes of its store a question's value takes, for each of the ways the engine reads it.
#pragma once

#include "forms/config/question_fields.h"

// By control type: a text 2, a date 4, a time 3, an ordered list its container count, the value questions their
// op's width, anything else 0.
uint32_t ControlValueWidth(const Control& control, QuestionFields& fields);
// The range that the question owns in its store: an ordered list's entry size times its container count.
uint32_t StoredValueWidth(const Control& control, QuestionFields& fields);
// The value that a callback carries: an ordered list's entry size times the options it offers now.
uint32_t CallbackValueWidth(const Control& control, QuestionFields& fields);
