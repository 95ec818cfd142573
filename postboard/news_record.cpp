// The NewsRecord: a blank line, the start's date and time, then the name, the class and the
// comment behind their 16-character labels, each line ended by CR LF.
#include "platform/crt/text_file.h"
#include "postboard/news_recorder.h"
#include "postboard/texts.h"

namespace postboard {

namespace {
constexpr int TWO_DIGITS = 2;  // day, month, hour and minute, a blank before a single digit
constexpr int YEAR_DIGITS = 4;
}  // namespace

void append_news_record(NewsRecorderState& state) {
    crt::Crt& crt = state.crt;
    crt::TextFile news_file;
    crt::assign_file(crt, news_file, state.news_file_name);
    crt::append_file(crt, news_file);
    crt::write_file_text(crt, news_file, RECORD_SEPARATOR);
    crt::write_file_line_end(crt, news_file);
    crt::write_file_text(crt, news_file, DATE_PREFIX);
    crt::write_file_integer(crt, news_file, state.start_date.day, TWO_DIGITS);
    crt::write_file_text(crt, news_file, DATE_SEPARATOR);
    crt::write_file_integer(crt, news_file, state.start_date.month, TWO_DIGITS);
    crt::write_file_text(crt, news_file, DATE_SEPARATOR);
    crt::write_file_integer(crt, news_file, state.start_date.year, YEAR_DIGITS);
    crt::write_file_text(crt, news_file, TIME_PREFIX);
    crt::write_file_integer(crt, news_file, state.start_time.hour, TWO_DIGITS);
    crt::write_file_text(crt, news_file, TIME_SEPARATOR);
    crt::write_file_integer(crt, news_file, state.start_time.minute, TWO_DIGITS);
    crt::write_file_line_end(crt, news_file);
    crt::write_file_text(crt, news_file, NAME_LABEL);
    crt::write_file_text(crt, news_file, state.student_name);
    crt::write_file_line_end(crt, news_file);
    crt::write_file_text(crt, news_file, CLASS_LABEL);
    crt::write_file_text(crt, news_file, state.class_name);
    crt::write_file_line_end(crt, news_file);
    crt::write_file_text(crt, news_file, COMMENT_LABEL);
    crt::write_file_text(crt, news_file, state.comment);
    crt::write_file_line_end(crt, news_file);
    crt::close_file(crt, news_file);
}

}  // namespace postboard
