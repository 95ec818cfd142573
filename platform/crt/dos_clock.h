// GetDate and GetTime: the DOS clock (INT 21h AH=2Ah and AH=2Ch).
#pragma once

#include <cstdint>

#include "platform/machine/pc.h"

namespace crt {

struct DosDate {
    uint16_t year = 1980, month = 1, day = 1;
    uint16_t day_of_week = 0;  // 0 Sunday
};

struct DosTime {
    uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

DosDate get_date(platform::Pc& pc);
DosTime get_time(platform::Pc& pc);

}  // namespace crt
