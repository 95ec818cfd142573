// atelier-bench: the performance table of the package's programs, measured from outside through
// their command lines, each figure a ratio against a baseline measured in the same run. It
// reports; it does not judge a build: the exit status is 0 whether goals are met or not, 1 only
// when a program did not behave as the measurement needs.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "bench/bench_figures.h"
#include "bench/bench_process.h"

namespace {

// A bad command line returns 2; a missing program, no work directory or a failed row returns 1.
constexpr int EXIT_FAILED = 1, EXIT_USAGE = 2;
// Shared by the table's heading line and print_row, so that the columns line up. It is a minimum
// width: a longer label pushes its columns right and is not cut.
constexpr int LABEL_WIDTH = 62;

constexpr char USAGE[] =
    "usage: atelier-bench [--quick] [--figures=1,2,3,4,5]\n"
    "  --quick     few runs and small counts: checks that every figure can be measured\n"
    "  --figures   only these figures of the table\n";

// The run counts here and in quick_settings are odd, so each median over them is a value that was
// really measured, not the mean of two.
bench::Settings full_settings() {
    bench::Settings s;
    s.rounds = 7;
    s.samples = 11;
    s.round_trips = 20;
    s.instruction_rounds = 3;
    s.window_samples = 3;
    s.window_settle_ms = 2000;
    s.window_sample_ms = 5000;
    return s;
}

bench::Settings quick_settings() {
    bench::Settings s;
    s.quick = true;
    s.rounds = 3;
    s.samples = 3;
    s.round_trips = 3;
    s.instruction_rounds = 1;
    s.window_samples = 1;
    s.window_settle_ms = 1000;
    s.window_sample_ms = 1500;
    return s;
}

// Two decimals below 10, one from there on: 2.5 with "x" gives "2.50x" and 12.34 gives "12.3x".
std::string formatted(double v, const std::string& unit) {
    char text[32];
    std::snprintf(text, sizeof text, v < 10 ? "%.2f%s" : "%.1f%s", v, unit.c_str());
    return text;
}

// A row ends in one of three ways: nothing measured, a reason in place of figures, or min, median
// and max with the details beneath. The first test must agree with the one at the end of main,
// which turns such a row into exit status 1.
void print_row(const bench::FigureRow& row) {
    if (!row.heading.empty()) std::printf("%s\n", row.heading.c_str());
    if (row.values.empty() && row.skipped.empty() && row.failed.empty()) {
        std::printf("%-*s  FAILED: nothing measured\n", LABEL_WIDTH, row.label.c_str());
        return;
    }
    // A failure takes precedence over a skip. Values already in the row are not printed, so a
    // reason has to carry any number worth showing.
    if (!row.skipped.empty() || !row.failed.empty()) {
        std::printf("%-*s  %s: %s\n", LABEL_WIDTH, row.label.c_str(),
                    row.failed.empty() ? "skipped" : "FAILED",
                    (row.failed.empty() ? row.skipped : row.failed).c_str());
        return;
    }
    std::vector<double> sorted = row.values;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-*s %9s %9s %9s  %-8s %s\n", LABEL_WIDTH, row.label.c_str(),
                formatted(sorted.front(), row.unit).c_str(),
                formatted(bench::median(sorted), row.unit).c_str(),
                formatted(sorted.back(), row.unit).c_str(), row.goal.c_str(),
                row.met ? "met" : "not met");
    for (const std::string& d : row.details)
        std::printf("      %s\n", d.c_str());
}

// Found through the running executable, so the result does not depend on the directory the command
// is typed in.
std::string program_dir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    std::set<int> figures = {1, 2, 3, 4, 5};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
        } else if (a.rfind("--figures=", 0) == 0) {
            // The list replaces the default set, and a second --figures replaces the first.
            // Characters are taken one by one, so "12" selects figures 1 and 2 just as "1,2" does.
            figures.clear();
            for (char c : a.substr(10)) {
                if (c >= '1' && c <= '5') {
                    figures.insert(c - '0');
                } else if (c != ',') {
                    std::fprintf(stderr, "atelier-bench: no figure '%c' (1 to 5)\n", c);
                    return EXIT_USAGE;
                }
            }
        } else {
            std::fputs(USAGE, stderr);
            return EXIT_USAGE;
        }
    }

    bench::Settings s = quick ? quick_settings() : full_settings();
    s.bin_dir = program_dir();
    s.demo_dir =
        std::filesystem::weakly_canonical(std::filesystem::path(s.bin_dir) / ".." / "demo");
    // Checked before the work directory is made, so an unbuilt project leaves nothing behind in
    // /tmp.
    for (const std::string& needed :
         {s.bin_dir + "/hyperreader", s.bin_dir + "/picstub", s.bin_dir + "/picstub-svga",
          s.bin_dir + "/mkpicture", s.bin_dir + "/atelier-flat-decode", s.demo_dir + "/COURS.EXE",
          s.demo_dir + "/MONTAGE.EXE"}) {
        if (access(needed.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "atelier-bench: %s is missing: build the project first\n",
                         needed.c_str());
            return EXIT_FAILED;
        }
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char work[] = "/tmp/atelier-bench-XXXXXX";
    if (!mkdtemp(work)) {
        std::fprintf(stderr, "atelier-bench: cannot make a directory in /tmp\n");
        return EXIT_FAILED;
    }
    s.work_dir = work;
    bench::end_sessions_on_signal();

    const std::string load = bench::read_file("/proc/loadavg");
    std::printf(
        "atelier-bench: %s run, %d rounds of %d runs; programs in %s; load %s on %ld cores\n",
        quick ? "quick" : "full", s.rounds, s.samples, s.bin_dir.c_str(),
        load.substr(0, load.find(' ')).c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-*s %9s %9s %9s  %s\n", LABEL_WIDTH, "figure (ratio to its baseline)", "min",
                "median", "max", "goal");
    // The heading is flushed now, since the first row may be long in coming and stdout may be a
    // pipe.
    std::fflush(stdout);
    const double begin = bench::now_ms();
    bench::Measured measured;
    size_t printed = 0;
    // Each figure appends one or more rows to `measured`; `printed` remembers how many are already
    // out, so the loop prints just the new ones.
    const auto measure = [&](int figure, void (*how)(const bench::Settings&, bench::Measured*)) {
        if (!figures.count(figure)) return;
        how(s, &measured);
        for (; printed < measured.rows.size(); ++printed)
            print_row(measured.rows[printed]);
        std::fflush(stdout);
    };
    // Figure 1 must come before figure 5, which reuses the memory peaks that figure 1 leaves in
    // `measured`.
    measure(1, bench::measure_start);
    measure(2, bench::measure_round_trip);
    measure(3, bench::measure_drawing);
    measure(4, bench::measure_window);
    measure(5, bench::measure_memory);

    bool failed = false;
    // A skipped row or an unmet goal does not count as a failure.
    for (const bench::FigureRow& row : measured.rows)
        failed = failed || !row.failed.empty() || (row.values.empty() && row.skipped.empty());
    std::printf("measured in %.1f s\n", (bench::now_ms() - begin) / 1000);
    // Failure messages name files in the work directory, so it is removed only after a run without
    // failures.
    if (failed) {
        std::printf("outputs of the failed runs kept in %s\n", work);
        return EXIT_FAILED;
    }
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    return 0;
}
