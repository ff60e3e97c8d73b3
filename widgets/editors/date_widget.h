// `CDateWidget`, the setup's widget for a date question: the value as "MM/DD/YYYY", edited in a picker of day, month
// and year.
#pragma once

#include "widgets/editors/date_time_widget.h"

class CDateWidget final : public CDateTimeWidget {
 public:
  explicit CDateWidget(CView& parent) : CDateTimeWidget(parent, PickerKind::Date) {}
};
