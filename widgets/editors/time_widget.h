// `CTimeWidget`, the setup's widget for a time question: the value as "HH:MM:SS", edited in a picker of hour, minute
// and second.
#pragma once

#include "widgets/editors/date_time_widget.h"

class CTimeWidget final : public CDateTimeWidget {
 public:
  explicit CTimeWidget(CView& parent) : CDateTimeWidget(parent, PickerKind::Time) {}
};
