// The figures of the performance table, each measured against its baseline in the same run.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Settings {
    bool quick = false;
    std::string bin_dir;   // the built programs
    std::string demo_dir;  // the demo course
    std::string work_dir;  // scripts, pictures and outputs of this run, removed at the end
    int rounds = 0;        // ratios reported: min / median / max over the rounds
    int samples = 0;       // interleaved runs of program and baseline in each round
    int round_trips = 0;   // picture round trips in one reader run
    int instruction_rounds = 0;
    int window_samples = 0;
    double window_settle_ms = 0;
    double window_sample_ms = 0;
};

// One line of the table: a value per round, or the reason it was not measured.
struct FigureRow {
    std::string heading;  // printed on a line of its own before the row: the figure's title
    std::string label;
    std::vector<double> values;
    std::string unit;  // printed after each value: "x", " %", " MB"
    std::string goal;  // as printed, "<= 3x"
    bool met = false;
    std::vector<std::string> details;  // what the ratio is made of, printed beneath
    std::string skipped;               // set when a tool or the window build is missing
    std::string failed;                // set when a program did not behave as it should
};

FigureRow figure_row(std::string label, std::string unit, std::string goal);

struct Measured {
    std::vector<FigureRow> rows;
    std::vector<double> reader_peak_kb;  // of the reader's runs to its first screen
};

void measure_start(const Settings& s, Measured* out);
void measure_round_trip(const Settings& s, Measured* out);
void measure_drawing(const Settings& s, Measured* out);
void measure_window(const Settings& s, Measured* out);
void measure_memory(const Settings& s, Measured* out);

double median(std::vector<double> values);

}  // namespace bench
