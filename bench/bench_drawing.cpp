// Figure 3: the instructions that a picture program spends on a picture beyond those of its
// 1 x 1 run (start, mode set, palette, text restore and end cost the same in both), against a
// flat C decode of the same rows, counted the same way. Instructions, not time: callgrind's
// total Ir over all threads, which does not depend on the machine's load.
#include <cstdio>
#include <cstdlib>

#include "bench/bench_figures.h"
#include "bench/bench_pictures.h"
#include "bench/bench_process.h"

namespace bench {

namespace {

// Compared with the median ratio; the "<= 2x" printed in the goal column is a separate text and
// has to change with it.
constexpr double DRAWING_GOAL = 2;
constexpr char FLAT_DECODER[] = "atelier-flat-decode";
// The position in this array is also the index into the rows and the two count arrays of
// measure_mode. The 1 x 1 picture is absent because it is the base that gets subtracted.
const Content MEASURED[] = {Content::Noise, Content::Bands};

// Indexed by the numeric value of Content, so the array needs as many places as the enum has
// members.
struct ModePictures {
    std::string names[3];  // by Content
    const std::string& of(Content c) const { return names[static_cast<int>(c)]; }
};

// The order matters: machine options stand before the picture and the program's own switches after
// it. The noise picture in super-VGA gives picstub-svga, the display and script options,
// --svga=paradise, N5F.EXE, /PAR. The picture is a bare file name, so the program has to run in
// the work directory.
std::vector<std::string> program_argv(const Settings& s, const PictureMode& mode,
                                      const std::string& picture, const std::string& script) {
    std::vector<std::string> argv = {s.bin_dir + "/" + mode.program, "--display=headless",
                                     "--script=" + script};
    argv.insert(argv.end(), mode.options.begin(), mode.options.end());
    argv.push_back(picture);
    argv.insert(argv.end(), mode.switches.begin(), mode.switches.end());
    return argv;
}

// The decoder gets the layout as plain numbers, 80 and 480 for the 16-colour mode.
std::vector<std::string> flat_argv(const Settings& s, const PictureMode& mode,
                                   const std::string& picture) {
    return {s.bin_dir + "/" + FLAT_DECODER, picture, std::to_string(mode.screen_bytes_per_line),
            std::to_string(mode.height)};
}

// The program shows the picture in its mode and ends normally after the key.
std::string check_picture(const Settings& s, const PictureMode& mode, const std::string& picture) {
    // The dump comes before the key, while the picture is still on the screen.
    const std::string script = s.work_dir + "/dump_key.scr";
    write_file(script, "dump\nkey Space\n");
    Spawn spawn;
    spawn.argv = program_argv(s, mode, picture, script);
    spawn.argv.insert(spawn.argv.begin() + 1, "--screen-out=" + s.work_dir + "/picture.out");
    spawn.directory = s.work_dir;
    const Finished f = run(spawn);
    const std::string dumps = read_file(s.work_dir + "/picture.out");
    // The output must begin with this text, for example "--- screen mode=12 graphics=640x480", so
    // a text screen dumped ahead of the picture fails the check.
    const std::string shown = "--- screen mode=" + mode.dump_mode +
                              " graphics=" + std::to_string(mode.width) + "x" +
                              std::to_string(mode.height);
    if (f.status != 0 || dumps.rfind(shown, 0) != 0 ||
        dumps.find("--- end: exit 0") == std::string::npos)
        return mode.program + " did not show " + picture + " in mode " + mode.dump_mode + " (" +
               describe(f) + ")";
    int status = -1;
    // The decoder is tried on the same picture before any counting. It gets the full path here
    // because this call sets no working directory, unlike the counted runs.
    const std::string sum = output_of(flat_argv(s, mode, s.work_dir + "/" + picture), &status);
    if (status != 0 || sum.rfind("sum ", 0) != 0) return std::string(FLAT_DECODER) + " failed";
    return {};
}

// Callgrind's total instructions of one run, or -1 with `error` set.
double instructions(const Settings& s, const std::string& valgrind,
                    const std::vector<std::string>& argv, std::string* error) {
    // The same file serves every counted run, so its text has to be read before the next run
    // starts.
    const std::string counts = s.work_dir + "/callgrind.out";
    Spawn spawn;
    spawn.argv = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + counts};
    spawn.argv.insert(spawn.argv.end(), argv.begin(), argv.end());
    spawn.directory = s.work_dir;
    spawn.stderr_path = s.work_dir + "/callgrind.err";
    const Finished f = run(spawn);
    const std::string text = read_file(counts);
    // The search text is 9 characters long, newline included, which is why the number is read from
    // at + 9. The newline ties the match to the start of a line.
    const size_t at = text.find("\ntotals: ");
    if (f.status != 0 || at == std::string::npos) {
        *error = "callgrind run of " + argv[0] + " failed (" + describe(f) + ", see " +
                 spawn.stderr_path + ")";
        return -1;
    }
    return std::strtod(text.c_str() + at + 9, nullptr);
}

std::string millions(double n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f M", n / 1e6);
    return text;
}

// Makes two rows for one mode, noise and bands, and appends them to `out` exactly once: at the
// end, or through fail_all at the first error.
void measure_mode(const Settings& s, const std::string& valgrind, const PictureMode& mode,
                  bool first, Measured* out) {
    std::vector<FigureRow> rows;
    for (Content c : MEASURED) {
        FigureRow row = figure_row("  " + mode.name + ", " + content_name(c), "x", "<= 2x");
        rows.push_back(row);
    }
    if (first)
        rows.front().heading =
            "3 decode and draw a picture, instructions beyond the 1x1 run / flat C decode";
    // One failure marks both rows, since they share the base runs and the checks. Values from
    // earlier rounds stay in the rows but are not printed.
    auto fail_all = [&](const std::string& why) {
        for (FigureRow& row : rows)
            row.failed = why;
        out->rows.insert(out->rows.end(), rows.begin(), rows.end());
    };

    ModePictures pictures;
    for (Content c : {Content::OnePixel, Content::Noise, Content::Bands}) {
        std::string error;
        pictures.names[static_cast<int>(c)] =
            make_picture(s.bin_dir + "/mkpicture", s.work_dir, mode, c, &error);
        if (pictures.of(c).empty()) return fail_all(error);
        if (c != Content::OnePixel) error = check_picture(s, mode, pictures.of(c));
        if (!error.empty()) return fail_all(error);
    }

    // No dump in this script, so that the counts do not include the work of writing one.
    const std::string key_script = s.work_dir + "/key.scr";
    write_file(key_script, "key Space\n");
    std::vector<double> program_extra[2], flat_extra[2];
    // A round takes six callgrind runs for a mode: two bases, then program and decoder for each of
    // the two contents.
    for (int r = 0; r < s.instruction_rounds; ++r) {
        std::string error;
        const auto program_count = [&](Content c) {
            return instructions(s, valgrind, program_argv(s, mode, pictures.of(c), key_script),
                                &error);
        };
        const auto flat_count = [&](Content c) {
            return instructions(s, valgrind, flat_argv(s, mode, pictures.of(c)), &error);
        };
        // Subtracting the 1 x 1 run removes the fixed cost from each side. If the program takes 30
        // M instructions for 1 x 1 and 50 M for noise, and the decoder 1 M and 11 M, the ratio is
        // 20 / 10 = 2, which still meets the goal.
        const double program_base = program_count(Content::OnePixel);
        const double flat_base = flat_count(Content::OnePixel);
        for (int i = 0; i < 2 && error.empty(); ++i) {
            const double program = program_count(MEASURED[i]) - program_base;
            const double flat = flat_count(MEASURED[i]) - flat_base;
            // A failed count is -1, so `error` is tested before anything is stored. A failed base
            // keeps the loop from starting at all.
            if (!error.empty()) break;
            program_extra[i].push_back(program);
            flat_extra[i].push_back(flat);
            rows[i].values.push_back(flat > 0 ? program / flat : 0);
        }
        if (!error.empty()) return fail_all(error);
    }
    for (int i = 0; i < 2; ++i) {
        // The ratio is judged by the median of the rounds' ratios, while the details give medians
        // of the counts, so dividing the two printed counts may differ slightly from the ratio.
        rows[i].met = median(rows[i].values) <= DRAWING_GOAL;
        rows[i].details.push_back(mode.program + " " + millions(median(program_extra[i])) +
                                  " instructions beyond its 1x1 run, flat decoder " +
                                  millions(median(flat_extra[i])));
    }
    out->rows.insert(out->rows.end(), rows.begin(), rows.end());
}

}  // namespace

void measure_drawing(const Settings& s, Measured* out) {
    const std::string valgrind = find_in_path("valgrind");
    // Without valgrind a single skipped row stands for the whole figure, and the exit status is
    // not affected.
    if (valgrind.empty()) {
        FigureRow row = figure_row("3 decode and draw a picture / flat C decode", "", "");
        row.skipped = "valgrind is not installed (apt-get install valgrind)";
        out->rows.push_back(row);
        return;
    }
    // The title is printed once, above the first mode's rows, even when that mode fails.
    bool first = true;
    for (const PictureMode& mode : picture_modes()) {
        measure_mode(s, valgrind, mode, first, out);
        first = false;
    }
}

}  // namespace bench
