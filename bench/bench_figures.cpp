// Figures 1, 2 and 5: the reader's start, a picture's round trip, peak memory and the window
// library; timed against spawning /bin/true in the same rounds.
#include "bench/bench_figures.h"

#include <algorithm>
#include <cstdio>

#include "bench/bench_process.h"

namespace bench {

namespace {

// It does next to nothing itself, so its time is close to the bare cost of starting and ending a
// process.
constexpr char BASELINE_PROGRAM[] = "/bin/true";
constexpr char COURSE[] = "COURS.EXE";
// The reader's expected status when its script runs out. In these runs 250 is the success, and 0
// counts as a failure.
constexpr int EXIT_INPUT_EXHAUSTED = 250;
// The "<= 3x" texts in the rows are written separately and must be kept in step with these.
constexpr double START_GOAL = 3, ROUND_TRIP_GOAL = 3;
// The demo's start page, as its first text row shows it.
constexpr char START_PAGE_TITLE[] = "Atelier de métrologie";
// From the start page's first button, its sixth: "Photo : barre sinus", the 640 x 480 picture.
constexpr int DOWNS_TO_PICTURE_BUTTON = 5;
// The programs of the package whose dynamic libraries figure 5 lists.
const std::vector<std::string> PROGRAMS = {"hyperreader", "picstub", "picstub-svga", "taperbench",
                                           "postboard"};
// Looked for as a part of ldd's output, so the rest of the library's file name does not matter.
constexpr char WINDOW_LIBRARY[] = "libSDL2";
// A /bin/true that waits longer for a core than it runs: the machine is busy.
constexpr double BUSY_WALL_TO_CPU = 1.5;

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Takes doubles only, so formats must use %f forms; a whole number such as round_trips is shown
// with %.0f. Arguments that the format does not use are ignored, and text beyond 199 characters is
// cut.
std::string printed(const char* format, double a, double b = 0, double c = 0) {
    char line[200];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

// On a busy machine each spawn waits for a core, which adds the same to both sides of a wall
// ratio and pulls it towards 1.
void note_busy_machine(double baseline_wall_ms, double baseline_cpu_ms, FigureRow* row) {
    // With 0.5 ms of CPU time the limit is 0.75 ms, so a wall time of 0.9 ms adds the note. The
    // note leaves the values and `met` as they are.
    if (baseline_wall_ms > BUSY_WALL_TO_CPU * baseline_cpu_ms)
        row->details.push_back(
            "the machine is busy (/bin/true waits longer than it runs): the wall ratio is "
            "pulled towards 1, read the CPU ratio");
}

// The course is named without a path, so the reader has to run in the demo directory. The script
// lies in the work directory and is given by its full path.
Spawn reader_run(const Settings& s, const std::string& script) {
    Spawn spawn;
    spawn.argv = {s.bin_dir + "/hyperreader", "--display=headless", "--script=" + script, COURSE};
    spawn.directory = s.demo_dir;
    return spawn;
}

// Started in the same directory as the reader, so the two spawns differ in the program and its
// arguments alone.
Spawn baseline_run(const Settings& s) {
    Spawn spawn;
    spawn.argv = {BASELINE_PROGRAM};
    spawn.directory = s.demo_dir;
    return spawn;
}

// Moves the selection without pressing the button. Both the trips and the run they are compared
// with begin with these keys.
std::string navigation_to_picture() {
    std::string script;
    for (int i = 0; i < DOWNS_TO_PICTURE_BUTTON; ++i)
        script += "key Down\n";
    return script;
}

}  // namespace

FigureRow figure_row(std::string label, std::string unit, std::string goal) {
    FigureRow row;
    row.label = std::move(label);
    row.unit = std::move(unit);
    row.goal = std::move(goal);
    return row;
}

// Takes a copy, so the caller's order is kept. An even count gives the mean of the middle two: 4,
// 1, 3, 2 gives 2.5. An empty list gives 0 instead of reading outside it.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// First proves on one run that the reader really reaches its start page, then times it in rounds.
// Each run's peak memory is also left in `out` for measure_memory.
void measure_start(const Settings& s, Measured* out) {
    FigureRow row =
        figure_row("1 reader start to its first screen / spawn of /bin/true", "x", "<= 3x");
    const std::string script = s.work_dir + "/empty.scr";
    write_file(script, "");

    // An empty script: the reader dumps its start page at its first wait for input and the
    // chain ends there.
    Spawn check = reader_run(s, script);
    check.stdout_path = s.work_dir + "/first.out";
    const Finished f = run(check);
    const std::string dump = read_file(check.stdout_path);
    // Exactly one screen, at the very start of the output, in text mode and with the title: more
    // screens would mean that the reader went on past its first wait and the timing covered extra
    // work.
    if (f.status != EXIT_INPUT_EXHAUSTED || count_of(dump, "--- screen ") != 1 ||
        dump.rfind("--- screen mode=03 ", 0) != 0 ||
        dump.find(START_PAGE_TITLE) == std::string::npos ||
        dump.find("--- end: input exhausted") == std::string::npos) {
        row.failed = "the reader did not end at its start page (" + describe(f) + ", see " +
                     check.stdout_path + ")";
        out->rows.push_back(row);
        return;
    }

    const Spawn reader = reader_run(s, script), baseline = baseline_run(s);
    run(baseline);  // both programs and the course in the page cache
    run(reader);
    // The vectors out here pool the runs of every round for the detail lines; those inside the
    // loop start afresh each round and give that round's ratio.
    std::vector<double> all_reader, all_baseline, reader_cpu, baseline_cpu;
    for (int r = 0; r < s.rounds; ++r) {
        std::vector<double> reader_ms, baseline_ms;
        // Program and baseline take turns, so a slow change in the machine's load falls on both
        // sides of the ratio.
        for (int k = 0; k < s.samples; ++k) {
            const Finished base = run(baseline);
            baseline_ms.push_back(base.wall_ms);
            baseline_cpu.push_back(base.cpu_ms);
            const Finished one = run(reader);
            // A run that ended in another way did other work, so its time must not enter the
            // medians. The whole figure is given up, not just this sample.
            if (one.status != EXIT_INPUT_EXHAUSTED) {
                row.failed = "the reader did not end at its start page: " + describe(one);
                out->rows.push_back(row);
                return;
            }
            reader_ms.push_back(one.wall_ms);
            reader_cpu.push_back(one.cpu_ms);
            out->reader_peak_kb.push_back(double(one.peak_kb));
        }
        // One value a round: medians of 5.2 ms and 2.0 ms give 2.6. The table's min and max are
        // therefore those of the rounds, not of single runs.
        row.values.push_back(median(reader_ms) / median(baseline_ms));
        all_reader.insert(all_reader.end(), reader_ms.begin(), reader_ms.end());
        all_baseline.insert(all_baseline.end(), baseline_ms.begin(), baseline_ms.end());
    }
    // The goal is held against the median round, so one disturbed round does not decide it.
    row.met = median(row.values) <= START_GOAL;
    row.details.push_back(printed("wall: reader %.2f ms, /bin/true %.3f ms", median(all_reader),
                                  median(all_baseline)));
    // The CPU ratio is taken over the runs of all rounds together and is information only; `met`
    // rests on wall time.
    row.details.push_back(printed("CPU: reader %.2f ms, /bin/true %.3f ms, ratio %.1fx",
                                  median(reader_cpu), median(baseline_cpu),
                                  median(reader_cpu) / median(baseline_cpu)));
    note_busy_machine(median(all_baseline), median(baseline_cpu), &row);
    out->rows.push_back(row);
}

// A trip cannot be timed alone from outside, so its cost is a difference: a reader run with many
// trips less one that only moves to the button, divided by the number of trips.
void measure_round_trip(const Settings& s, Measured* out) {
    FigureRow row =
        figure_row("2 reader -> picture -> reader round trip / spawn of /bin/true", "x", "<= 3x");

    // Once with a dump while the picture shows: the button starts the picture and the start
    // page comes back after its key.
    const std::string check_script = s.work_dir + "/trip_check.scr";
    write_file(check_script, navigation_to_picture() + "key Enter\ndump\nkey Space\n");
    Spawn check = reader_run(s, check_script);
    // Placed directly after the program's name, ahead of the course, like the other options.
    check.argv.insert(check.argv.begin() + 1, "--screen-out=" + s.work_dir + "/trip.out");
    const Finished f = run(check);
    const std::string dumps = read_file(s.work_dir + "/trip.out");
    const size_t picture = dumps.find("--- screen mode=12 graphics=640x480");
    // The picture's dump has to come first, and the start page's title after it, which shows both
    // that the button worked and that the reader came back.
    if (f.status != EXIT_INPUT_EXHAUSTED || picture != 0 ||
        dumps.find(START_PAGE_TITLE, picture) == std::string::npos ||
        dumps.find("--- end: input exhausted") == std::string::npos) {
        row.failed = "the start page's picture button did not show the picture and come back (" +
                     describe(f) + ", see " + s.work_dir + "/trip.out)";
        out->rows.push_back(row);
        return;
    }

    // The Down keys are sent once, so each later Enter relies on the reader returning with the
    // same button selected.
    std::string trips = navigation_to_picture();
    for (int i = 0; i < s.round_trips; ++i)
        trips += "key Enter\nkey Space\n";
    const std::string trips_script = s.work_dir + "/trips.scr";
    const std::string none_script = s.work_dir + "/no_trip.scr";
    write_file(trips_script, trips);
    // The same keys without a trip, so the reader's own start, navigation and end cancel out in
    // the subtraction.
    write_file(none_script, navigation_to_picture());
    const Spawn with_trips = reader_run(s, trips_script), without = reader_run(s, none_script);
    const Spawn baseline = baseline_run(s);
    // An untimed run that goes through the reader and the picture, so the first sample does not
    // pay for loading them from disk.
    run(with_trips);

    std::vector<double> trip_ms, all_baseline, trip_cpu, baseline_cpu;
    for (int r = 0; r < s.rounds; ++r) {
        std::vector<double> baseline_ms, with_ms, without_ms, with_cpu, without_cpu;
        for (int k = 0; k < s.samples; ++k) {
            const Finished base = run(baseline);
            baseline_ms.push_back(base.wall_ms);
            baseline_cpu.push_back(base.cpu_ms);
            // Both runs belong to the same sample, next to each other in time, so that their
            // difference reflects the trips and not a change in load.
            const Finished a = run(with_trips);
            const Finished b = run(without);
            if (a.status != EXIT_INPUT_EXHAUSTED || b.status != EXIT_INPUT_EXHAUSTED) {
                // If both runs failed, the one with the trips is described.
                row.failed = "the reader did not run its script to the end: " +
                             describe(a.status != EXIT_INPUT_EXHAUSTED ? a : b);
                out->rows.push_back(row);
                return;
            }
            with_ms.push_back(a.wall_ms);
            without_ms.push_back(b.wall_ms);
            with_cpu.push_back(a.cpu_ms);
            without_cpu.push_back(b.cpu_ms);
        }
        // The start, the navigation and the end are gone after the subtraction. For wall time
        // below, medians of 130 ms and 10 ms over 20 trips give 6 ms a trip; against a baseline of
        // 2 ms that is a ratio of 3, just within the goal.
        trip_cpu.push_back((median(with_cpu) - median(without_cpu)) / s.round_trips);
        const double one_trip = (median(with_ms) - median(without_ms)) / s.round_trips;
        trip_ms.push_back(one_trip);
        row.values.push_back(one_trip / median(baseline_ms));
        all_baseline.insert(all_baseline.end(), baseline_ms.begin(), baseline_ms.end());
    }
    row.met = median(row.values) <= ROUND_TRIP_GOAL;
    row.details.push_back(printed("wall: one round trip %.2f ms (%.0f a run), /bin/true %.3f ms",
                                  median(trip_ms), s.round_trips, median(all_baseline)));
    row.details.push_back(printed("CPU: one round trip %.2f ms, /bin/true %.3f ms, ratio %.1fx",
                                  median(trip_cpu), median(baseline_cpu),
                                  median(trip_cpu) / median(baseline_cpu)));
    note_busy_machine(median(all_baseline), median(baseline_cpu), &row);
    out->rows.push_back(row);
}

// Prints memory, but the goal concerns libraries: `met` says that none of the listed programs
// links the window library, and no limit is set on the megabytes.
void measure_memory(const Settings& s, Measured* out) {
    FigureRow row = figure_row("5 peak memory of the reader headless", " MB",
                               "no " + std::string(WINDOW_LIBRARY));
    // Empty when figure 1 was not asked for or failed before its first timed run; the same start
    // with an empty script is then made here.
    if (out->reader_peak_kb.empty()) {
        const std::string script = s.work_dir + "/empty.scr";
        write_file(script, "");
        for (int k = 0; k < s.samples; ++k)
            out->reader_peak_kb.push_back(double(run(reader_run(s, script)).peak_kb));
    }
    // The peaks are in kilobytes: 20480 gives 20 MB.
    for (double kb : out->reader_peak_kb)
        row.values.push_back(kb / 1024);

    const std::string ldd = find_in_path("ldd");
    // A skipped row prints no values, so the median goes into the reason itself.
    if (ldd.empty()) {
        row.skipped = printed("ldd is not installed, the window library not looked for; %.1f MB",
                              median(row.values));
        out->rows.push_back(row);
        return;
    }
    std::string linking, reader_libraries;
    for (const std::string& program : PROGRAMS) {
        int status = -1;
        const std::string libraries = output_of({ldd, s.bin_dir + "/" + program}, &status);
        // One program that ldd cannot list fails the row, since "none" could not be claimed for
        // the whole set.
        if (status != 0) {
            row.failed = "ldd " + s.bin_dir + "/" + program + " failed";
            out->rows.push_back(row);
            return;
        }
        // Each name is added with a space before it, so the list can follow "linked by:" directly.
        if (libraries.find(WINDOW_LIBRARY) != std::string::npos) linking += " " + program;
        // ldd prints one library a line, so the newlines give the count, the loader's own line
        // included.
        if (program == "hyperreader")
            reader_libraries = std::to_string(count_of(libraries, "\n")) + " libraries";
    }
    // Any name in the list leaves the goal unmet, and the detail line tells which programs they
    // are.
    row.met = linking.empty();
    row.details.push_back("hyperreader loads " + reader_libraries + "; " + WINDOW_LIBRARY +
                          " linked by:" + (linking.empty() ? std::string(" none") : linking));
    out->rows.push_back(row);
}

}  // namespace bench
