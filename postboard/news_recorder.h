// postboard: a student's name, class and comment appended, with the date and time of the
// program's start, to the news file.
#pragma once

#include <cstdint>
#include <string>

#include "console/console_conventions.h"
#include "platform/crt/crt.h"
#include "platform/crt/dos_clock.h"
#include "platform/machine/pc.h"

namespace postboard {

constexpr char DEFAULT_NEWS_FILE_NAME[] = "NEWS.txt";

struct NewsRecorderState {
    explicit NewsRecorderState(platform::Pc& pc) : crt(pc) {}

    crt::Crt crt;
    std::string news_file_name = DEFAULT_NEWS_FILE_NAME;
    crt::DosDate start_date;
    crt::DosTime start_time;
    std::string student_name, class_name, comment;
    uint8_t answer = console::EMPTY_ANSWER;
};

// The program's entry.
void run_news_recorder(platform::Pc& pc);
void capture_date_time(NewsRecorderState& state);
void ask_comment(NewsRecorderState& state);
// One NewsRecord at the end of the news file.
void append_news_record(NewsRecorderState& state);

}  // namespace postboard
