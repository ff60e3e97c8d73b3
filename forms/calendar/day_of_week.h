// The day of the week of a calendar date, which the date and clock widgets show beside the date.
#pragma once

#include <cstdint>

#include "uefi/runtime_services.h"

// 0 for Sunday to 6 for Saturday, in the proleptic Gregorian calendar. Only the year, month and day are read.
int64_t DateDayOfWeek(const Time& time);
