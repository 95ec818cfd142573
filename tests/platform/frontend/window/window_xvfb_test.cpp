// The window front end in a real X server (Xvfb, its screen read from the file it keeps with
// -fbdir), driven by xdotool: the window shows what the headless harness pictures at 4:3, keys
// and the mouse reach the program as the PC gives them, full screen and closing the window do
// what a user expects, the bell flashes, and a waiting reader costs no CPU. Skipped where Xvfb
// or xdotool is not installed.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/frontend/window/window_process.h"
#ifdef ATELIER_XLIB
#include "tests/platform/frontend/window/window_xvfb_keys.h"
#include "tests/platform/frontend/window/window_xvfb_wm.h"
#endif
#include "tests/support/harness.h"

namespace {

using test_support::TempDir;
using window_test::ProcessRun;

const std::filesystem::path DEMO_DIR = ATELIER_DEMO_DIR;
constexpr int SCREEN_WIDTH = 1600, SCREEN_HEIGHT = 1000;
constexpr int TEXT_WIDTH = 640, TEXT_HEIGHT = 400;     // the text screen's picture
constexpr int SHOWN_WIDTH = 1280, SHOWN_HEIGHT = 960;  // the first window: 2x at 4:3
constexpr int CELL_PIXELS = 8, CELL_LINES = 16;        // a text cell in the picture
constexpr int CELL_WIDTH = 16;                         // and in the window; 38.4 rows tall
constexpr int WAIT_MS = 10000;  // long enough for a loaded machine; a passing test never waits it

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb BLACK{}, BLUE{0, 0, 0xAA};

// Where a text cell's middle is in the window at 2x and 4:3.
int column_middle(int column) {
    return column * CELL_WIDTH + CELL_WIDTH / 2;
}
int row_middle(int row) {
    return (row * CELL_LINES + CELL_LINES / 2) * SHOWN_HEIGHT / TEXT_HEIGHT;
}

// The picture's pixel that nearest-neighbour scaling shows `offset` pixels into a picture
// drawn `shown` pixels long: the one under the pixel's centre.
int sampled(int offset, int picture, int shown) {
    return (2 * offset + 1) * picture / (2 * shown);
}

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path p = std::filesystem::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

Image read_png(const std::string& path) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(size_t(image.width) * image.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) image = {};
    return image;
}

uint32_t big_endian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// The X server's screen as an XWD file: a header of big-endian words, the colour map, then
// 32-bit pixels (blue, green, red, unused in LSB-first order).
struct XwdLayout {
    uint32_t width = 0, height = 0, byte_order = 0, line_bytes = 0;
    size_t data = 0;  // where the pixels start
};

XwdLayout read_xwd_layout(std::ifstream& in) {
    std::string h(100, '\0');
    XwdLayout layout;
    if (!in.read(h.data(), 100)) return layout;
    const uint32_t header = big_endian(h, 0), bits = big_endian(h, 44);
    const uint32_t colours = big_endian(h, 76);
    if (bits != 32) return layout;
    layout.width = big_endian(h, 16);
    layout.height = big_endian(h, 20);
    layout.byte_order = big_endian(h, 28);
    layout.line_bytes = big_endian(h, 48);
    layout.data = header + size_t{colours} * 12;
    return layout;
}

Rgb xwd_pixel(const XwdLayout& layout, const char* p) {
    const auto byte = [&](int i) { return static_cast<uint8_t>(p[layout.byte_order ? 3 - i : i]); };
    return {byte(2), byte(1), byte(0)};
}

Image read_xwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const XwdLayout layout = read_xwd_layout(in);
    Image image;
    std::string d(size_t{layout.line_bytes} * layout.height, '\0');
    if (layout.width == 0 || !in.seekg(static_cast<std::streamoff>(layout.data)) ||
        !in.read(d.data(), static_cast<std::streamsize>(d.size())))
        return image;
    image.width = static_cast<int>(layout.width);
    image.height = static_cast<int>(layout.height);
    image.pixels.resize(size_t{layout.width} * layout.height);
    for (uint32_t y = 0; y < layout.height; ++y)
        for (uint32_t x = 0; x < layout.width; ++x)
            image.pixels[size_t{y} * layout.width + x] =
                xwd_pixel(layout, &d[size_t{y} * layout.line_bytes + x * 4]);
    return image;
}

// One pixel of the screen, read alone.
Rgb read_xwd_pixel(const std::string& path, int x, int y) {
    std::ifstream in(path, std::ios::binary);
    const XwdLayout layout = read_xwd_layout(in);
    char p[4] = {};
    if (x < 0 || y < 0 || uint32_t(x) >= layout.width || uint32_t(y) >= layout.height) return {};
    in.seekg(static_cast<std::streamoff>(layout.data + size_t(y) * layout.line_bytes + x * 4));
    in.read(p, 4);
    return xwd_pixel(layout, p);
}

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
    std::string id;  // xdotool's window id
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class WindowXvfb : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string xvfb = find_program("Xvfb");
        if (xvfb.empty() || find_program("xdotool").empty()) return;
        framebuffer_dir_ = test_support::make_temp_dir("xvfb");
        int ready[2];
        if (pipe(ready) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            const std::string screen =
                std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24";
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-fbdir", framebuffer_dir_.c_str(), "-nolisten", "tcp", "-noreset", nullptr);
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(ready[0]);
        if (number.empty()) return;
        display_ = ":" + number;
#ifdef ATELIER_XLIB
        window_test::bind_spare_key(display_, "eacute");  // typed by the key test
#endif
    }

    static void TearDownTestSuite() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
            server_ = -1;
        }
        std::error_code ec;
        if (!framebuffer_dir_.empty()) std::filesystem::remove_all(framebuffer_dir_, ec);
    }

    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "Xvfb and xdotool are needed";
        xdotool("mousemove 0 0");  // the host's pointer off the window to come
    }

    // In a sanitizer build the X libraries that SDL loads, and unloads at SDL_Quit, leave
    // leaks behind that no suppression can name: leaks are looked for with the dummy driver.
    std::vector<std::string> environment() const {
        std::vector<std::string> env = {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11",
                                        "SDL_AUDIODRIVER=dummy"};
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "detect_leaks=0");
        return env;
    }

    static std::string xdotool(const std::string& arguments) {
        const std::string command =
            "DISPLAY=" + display_ + " timeout 10 xdotool " + arguments + " 2>/dev/null";
        std::FILE* p = popen(command.c_str(), "r");
        if (!p) return {};
        std::string out;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
        return out;
    }

    // The window of that title once it shows; focused, so that keys go to it. SDL may replace
    // its first window as it starts: xdotool then fails on the one it found, and is asked again.
    static Geometry find_window(const std::string& title) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        Geometry g = find_window_once(title);
        while (g.x < 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            g = find_window_once(title);
        }
        return g;
    }

    static Geometry find_window_once(const std::string& title) {
        const std::string id = xdotool("search --sync --name '^" + title + "$'");
        Geometry g;
        if (id.empty()) return g;
        const std::string window = id.substr(0, id.find('\n'));
        xdotool("windowfocus --sync " + window);
        std::istringstream lines(xdotool("getwindowgeometry --shell " + window));
        g.id = window;
        std::string line;
        while (std::getline(lines, line)) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string name = line.substr(0, equals);
            const int value = std::atoi(line.c_str() + equals + 1);
            if (name == "X") g.x = value;
            if (name == "Y") g.y = value;
            if (name == "WIDTH") g.width = value;
            if (name == "HEIGHT") g.height = value;
        }
        return g;
    }

    static Image screen() {
        return read_xwd((framebuffer_dir_ / "Xvfb_screen0").string());
    }

    // Pixels of the screen in `where` that do not show the text screen's picture scaled there
    // by nearest neighbour, outside the cell (row, column) where the pointer blinks.
    static int differences(const Image& picture, const Rect& where, int skip_row, int skip_column) {
        const Image shown = screen();
        if (shown.width < where.x + where.width || shown.height < where.y + where.height) return -1;
        int wrong = 0;
        for (int y = 0; y < where.height; ++y) {
            const int picture_y = sampled(y, picture.height, where.height);
            for (int x = 0; x < where.width; ++x) {
                const int picture_x = sampled(x, picture.width, where.width);
                if (picture_y / CELL_LINES == skip_row && picture_x / CELL_PIXELS == skip_column)
                    continue;
                wrong += !(shown.at(where.x + x, where.y + y) == picture.at(picture_x, picture_y));
            }
        }
        return wrong;
    }

    // Waits (up to WAIT_MS) for the screen to show the picture; the differences left.
    static int settle_on(const Image& picture, const Rect& where, int skip_row, int skip_column) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        int wrong = differences(picture, where, skip_row, skip_column);
        while (wrong != 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            wrong = differences(picture, where, skip_row, skip_column);
        }
        return wrong;
    }

    // Waits (up to WAIT_MS) until the window of that title has that size; its geometry.
    static Geometry wait_for_size(const std::string& title, int width, int height) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        Geometry g = find_window_once(title);
        while ((g.width != width || g.height != height) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            g = find_window_once(title);
        }
        return g;
    }

    // Waits (up to WAIT_MS) until each of the screen's pixels has its colour.
    static bool wait_for_pixels(const std::vector<std::pair<std::pair<int, int>, Rgb>>& wanted) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        for (;;) {
            bool all = true;
            for (const auto& [at, colour] : wanted)
                all = all && pixel_now(at.first, at.second) == colour;
            if (all) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    static Rgb pixel_now(int x, int y) {
        return read_xwd_pixel((framebuffer_dir_ / "Xvfb_screen0").string(), x, y);
    }

    static inline pid_t server_ = -1;
    static inline std::string display_;
    static inline std::filesystem::path framebuffer_dir_;
};

TEST_F(WindowXvfb, ReaderShowsTheHeadlessPictureAtTwiceItsSizeAtFourToThreeAndTakesKeys) {
    const TempDir temp("xvfb_pictures");
    const std::filesystem::path& dir = temp.path;
    const test_support::RunResult headless = test_support::run_headless(
        "hyperreader", {"COURS.EXE"},
        "dump\ndump-png " + (dir / "first.png").string() + "\nkey Down\ndump-png " +
            (dir / "second.png").string() + "\n",
        DEMO_DIR);
    ASSERT_FALSE(headless.dumps.empty()) << headless.errors;
    const Image first = read_png((dir / "first.png").string());
    const Image second = read_png((dir / "second.png").string());
    ASSERT_EQ(first.width, TEXT_WIDTH);
    ASSERT_EQ(second.height, TEXT_HEIGHT);
    // The reader shows the mouse pointer as the hardware cursor: a blinking block.
    int pointer_row = -1, pointer_column = -1;
    ASSERT_EQ(std::sscanf(headless.dumps[0].field("pointer").c_str(), "%d,%d", &pointer_row,
                          &pointer_column),
              2);

    ProcessRun reader;
    ASSERT_TRUE(reader.start(test_support::bin_dir() / "hyperreader",
                             {"--display=window", "COURS.EXE"}, DEMO_DIR, environment()));
    const Geometry g = find_window("Atelier - COURS.EXE");
    ASSERT_GE(g.x, 0) << reader.errors();
    // The largest whole multiple of 640 x 480 that fits the screen: text lines 2.4 rows tall.
    EXPECT_EQ(g.width, SHOWN_WIDTH);
    EXPECT_EQ(g.height, SHOWN_HEIGHT);
    const Rect picture{g.x, g.y, SHOWN_WIDTH, SHOWN_HEIGHT};
    EXPECT_EQ(settle_on(first, picture, pointer_row, pointer_column), 0);

    const int cell_x = g.x + column_middle(pointer_column);
    const int cell_y = g.y + row_middle(pointer_row);
    const Rgb background = first.at(pointer_column * CELL_PIXELS + CELL_PIXELS / 2,
                                    pointer_row * CELL_LINES + CELL_LINES / 2);
    bool block_seen = false, gap_seen = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!(block_seen && gap_seen) && std::chrono::steady_clock::now() < until) {
        const bool blank = pixel_now(cell_x, cell_y) == background;
        gap_seen = gap_seen || blank;
        block_seen = block_seen || !blank;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(block_seen && gap_seen) << "the pointer's block blinks";

    xdotool("key Down");
    EXPECT_EQ(settle_on(second, picture, pointer_row, pointer_column), 0);

    xdotool("key ctrl+backslash");
    EXPECT_EQ(reader.wait_exit(WAIT_MS), 130);
    EXPECT_EQ(reader.errors(), "");
}

// A 320 x 200 picture of noise: every pixel where the 4:3 layout puts it, at 4x (each line 4.8
// rows tall) and, after the window is made smaller, at 2x in its middle on black.
TEST_F(WindowXvfb, PictureIsShownPixelForPixelAtFourToThreeAndAgainAfterAResize) {
    const TempDir temp(test_support::make_temp_dir("xvfb_picture"));
    const std::filesystem::path& dir = temp.path;
    constexpr int WIDTH = 320, HEIGHT = 200;
    std::string noise = "P5\n" + std::to_string(WIDTH) + " " + std::to_string(HEIGHT) + "\n255\n";
    uint32_t seed = 12345;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        seed = seed * 1103515245 + 12345;
        noise.push_back(static_cast<char>(seed >> 16));
    }
    std::ofstream((dir / "noise.pgm").string(), std::ios::binary) << noise;
    const test_support::RunResult made =
        test_support::run_program(test_support::bin_dir() / "mkpicture",
                                  {"--build=earlier", "--bits=8", "noise.pgm", "NOISE.EXE"}, dir);
    ASSERT_EQ(made.exit_status, 0) << made.errors;
    const test_support::RunResult headless = test_support::run_headless(
        "picstub", {"NOISE.EXE"}, "dump-png " + (dir / "noise.png").string() + "\n", dir);
    const Image picture = read_png((dir / "noise.png").string());
    ASSERT_EQ(picture.width, WIDTH) << headless.errors;
    ASSERT_EQ(picture.height, HEIGHT);

    ProcessRun shown;
    ASSERT_TRUE(shown.start(test_support::bin_dir() / "picstub", {"--display=window", "NOISE.EXE"},
                            dir, environment()));
    const std::string title = "Atelier - NOISE.EXE";
    Geometry g = find_window(title);
    ASSERT_GE(g.x, 0) << shown.errors();
    ASSERT_EQ(g.width, SHOWN_WIDTH);  // 4 x 320 x 240
    ASSERT_EQ(g.height, SHOWN_HEIGHT);
    EXPECT_EQ(settle_on(picture, {g.x, g.y, SHOWN_WIDTH, SHOWN_HEIGHT}, -1, -1), 0);

    xdotool("windowsize --sync " + g.id + " 1000 700");
    g = wait_for_size(title, 1000, 700);
    ASSERT_EQ(g.width, 1000);
    const Rect middle{g.x + (1000 - 640) / 2, g.y + (700 - 480) / 2, 640, 480};
    EXPECT_EQ(settle_on(picture, middle, -1, -1), 0);
    EXPECT_TRUE(wait_for_pixels({{{middle.x - 1, middle.y}, BLACK},
                                 {{middle.x, middle.y - 1}, BLACK},
                                 {{middle.x + 640, middle.y + 479}, BLACK}}));

    xdotool("key ctrl+backslash");
    EXPECT_EQ(shown.wait_exit(WAIT_MS), 130);
    EXPECT_EQ(shown.errors(), "");
}

TEST_F(WindowXvfb, KeysAndTheMouseReachTheProgramAsThePcGivesThem) {
    const TempDir dir("xvfb_probe");
    ProcessRun probe;
    ASSERT_TRUE(probe.start(test_support::test_bin_dir() / "window_probe",
                            {"--display=window", "keys"}, dir.path, environment()));
    ASSERT_TRUE(probe.wait_output("ready\n", WAIT_MS)) << probe.errors();
    const Geometry g = find_window("Atelier - window_probe");
    ASSERT_GE(g.x, 0) << probe.errors();
    xdotool("key --delay 20 ctrl+a F1 shift+Tab alt+x ctrl+c KP_Home");
    xdotool("type --delay 20 aé");
    // Text row 4 is drawn down to the window's row 191, row 5 from 192: the pointer is where
    // the picture shows it.
    const int x = g.x + column_middle(10);
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(g.y + 191));
    ASSERT_TRUE(probe.wait_output("mouse 0 80 32\n", WAIT_MS)) << probe.output();
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(g.y + 192));
    xdotool("click 1");
    xdotool("click 3");
    ASSERT_TRUE(probe.wait_output("mouse 2 80 40\n", WAIT_MS)) << probe.output();
    xdotool("key Escape");
    EXPECT_EQ(probe.wait_exit(WAIT_MS), 0) << probe.errors();

    const std::vector<std::string> wanted = {
        "key 1E01",      "key 3B00",      "key 0F00",      "key 2D00",      "key 0000 break",
        "key 4700",      "key 1E61",      "key 0082",      "mouse 0 80 32", "mouse 0 80 40",
        "mouse 1 80 40", "mouse 0 80 40", "mouse 2 80 40", "mouse 0 80 40", "key 011B",
    };
    std::istringstream lines(probe.output());
    std::string line;
    size_t next = 0;
    while (std::getline(lines, line) && next < wanted.size()) {
        if (line == wanted[next]) ++next;
    }
    EXPECT_EQ(next, wanted.size())
        << "missing \"" << (next < wanted.size() ? wanted[next] : "") << "\" in\n"
        << probe.output();
}

// Closing the window (its close button: the window manager's WM_DELETE_WINDOW) is the user
// quitting, not an emergency: the chain ends with status 0.
TEST_F(WindowXvfb, ClosingTheWindowEndsTheChainWithStatusZero) {
#ifndef ATELIER_XLIB
    GTEST_SKIP() << "the X headers are needed";
#else
    ProcessRun reader;
    ASSERT_TRUE(reader.start(test_support::bin_dir() / "hyperreader",
                             {"--display=window", "COURS.EXE"}, DEMO_DIR, environment()));
    const Geometry g = find_window("Atelier - COURS.EXE");
    ASSERT_GE(g.x, 0) << reader.errors();
    ASSERT_TRUE(window_test::ask_to_close(display_, std::stoul(g.id)));
    EXPECT_EQ(reader.wait_exit(WAIT_MS), 0);
    EXPECT_EQ(reader.errors(), "");
#endif
}

// Super+F fills the screen with the window and brings it back: the picture stays the largest
// whole multiple at 4:3, in the middle of the screen on black, and the mouse still finds its
// cells; the key reaches no program.
TEST_F(WindowXvfb, SuperFTogglesFullScreenWithThePictureAtFourToThreeOnBlack) {
#ifndef ATELIER_XLIB
    GTEST_SKIP() << "the X headers are needed";
#else
    window_test::WindowManager manager;
    ASSERT_TRUE(manager.start(display_));
    const TempDir dir("xvfb_probe");
    ProcessRun probe;
    ASSERT_TRUE(probe.start(test_support::test_bin_dir() / "window_probe",
                            {"--display=window", "keys"}, dir.path, environment()));
    ASSERT_TRUE(probe.wait_output("ready\n", WAIT_MS)) << probe.errors();
    const std::string title = "Atelier - window_probe";
    Geometry g = find_window(title);
    ASSERT_GE(g.x, 0) << probe.errors();
    // At the screen's corner, so that the full screen's picture is somewhere else.
    xdotool("windowmove --sync " + g.id + " 0 0");
    g = find_window(title);
    ASSERT_EQ(g.x, 0);
    ASSERT_EQ(g.y, 0);
    // The host's pointer away from the title row, where it will stay.
    xdotool("mousemove " + std::to_string(column_middle(40)) + " " +
            std::to_string(row_middle(12)));
    // The title's blue cells begin at the picture's corner and are 38 rows tall.
    ASSERT_TRUE(wait_for_pixels({{{1, 1}, BLUE}, {{1, 37}, BLUE}, {{1, 38}, BLACK}}));

    xdotool("key super+f");
    g = wait_for_size(title, SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_EQ(g.width, SCREEN_WIDTH);
    EXPECT_EQ(g.height, SCREEN_HEIGHT);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    const int left = (SCREEN_WIDTH - SHOWN_WIDTH) / 2, top = (SCREEN_HEIGHT - SHOWN_HEIGHT) / 2;
    EXPECT_TRUE(wait_for_pixels({{{left - 1, top + 1}, BLACK},
                                 {{left + 1, top - 1}, BLACK},
                                 {{left + 1, top + 1}, BLUE},
                                 {{left + 1, top + 37}, BLUE},
                                 {{left + 1, top + 38}, BLACK}}))
        << "2x at 4:3 in the middle";
    const int x = left + column_middle(10);
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(top + 191));
    ASSERT_TRUE(probe.wait_output("mouse 0 80 32\n", WAIT_MS)) << probe.output();
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(top + 192));
    xdotool("click 1");
    ASSERT_TRUE(probe.wait_output("mouse 1 80 40\n", WAIT_MS)) << probe.output();

    xdotool("key super+f");
    g = wait_for_size(title, SHOWN_WIDTH, SHOWN_HEIGHT);
    EXPECT_EQ(g.width, SHOWN_WIDTH);
    EXPECT_EQ(g.height, SHOWN_HEIGHT);
    ASSERT_GE(g.x, 0);
    EXPECT_TRUE(wait_for_pixels({{{g.x + 1, g.y + 1}, BLUE}, {{g.x + 1, g.y + 38}, BLACK}}));
    xdotool("mousemove " + std::to_string(g.x + column_middle(20)) + " " +
            std::to_string(g.y + row_middle(10)));
    xdotool("click 3");
    ASSERT_TRUE(probe.wait_output("mouse 2 160 80\n", WAIT_MS)) << probe.output();

    ASSERT_TRUE(window_test::ask_to_close(display_, std::stoul(g.id)));
    EXPECT_EQ(probe.wait_exit(WAIT_MS), 0);
    EXPECT_EQ(probe.output().find("key "), std::string::npos) << probe.output();
    EXPECT_EQ(probe.errors(), "");
#endif
}

TEST_F(WindowXvfb, BellFlashesTheWindowWhenNoAudioDeviceOpens) {
    const TempDir dir("xvfb_probe");
    ProcessRun probe;
    std::vector<std::string> env = environment();
    env.push_back("SDL_AUDIODRIVER=none");
    ASSERT_TRUE(probe.start(test_support::test_bin_dir() / "window_probe",
                            {"--display=window", "beep"}, dir.path, env));
    ASSERT_TRUE(probe.wait_output("ready\n", WAIT_MS)) << probe.errors();
    const Geometry g = find_window("Atelier - window_probe");
    ASSERT_GE(g.x, 0);
    const int x = g.x + column_middle(10), y = g.y + row_middle(10);  // a black blank cell
    ASSERT_TRUE(pixel_now(x, y) == Rgb{});
    xdotool("key b");
    bool flashed = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!flashed && std::chrono::steady_clock::now() < until) {
        flashed = pixel_now(x, y) == Rgb{0xFF, 0xFF, 0xFF};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(flashed);
    // 100 ms; a loaded machine may show it longer, a flash that stays fails.
    const auto seen = std::chrono::steady_clock::now();
    until = seen + std::chrono::milliseconds(WAIT_MS);
    while (!(pixel_now(x, y) == Rgb{}) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto shown_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - seen)
                              .count();
    EXPECT_LT(shown_ms, 2000) << "the flash is brief";
    xdotool("key Escape");
    EXPECT_EQ(probe.wait_exit(WAIT_MS), 0);
    EXPECT_EQ(probe.errors(), "");
}

// An X server that serves the program's second connection late (window_late_wake: a wake-up
// sent through SDL reaches the server only after the window is destroyed): however the run
// ends, it ends with its program's status and prints nothing.
TEST_F(WindowXvfb, RunEndsWithItsProgramsStatusWhenTheServerIsLateWithAWake) {
#ifndef ATELIER_LATE_WAKE
    GTEST_SKIP() << "the X headers are needed";
#else
    struct Case {
        const char* what;
        const char* mode;
        std::function<void(ProcessRun&)> end;  // none: the program ends by itself
        int status;
    };
    const Case cases[] = {
        {"the program ends by itself", "idle", nullptr, 7},
        {"Esc ends the program", "keys", [](ProcessRun&) { xdotool("key Escape"); }, 0},
        {"SIGTERM ends the chain", "keys", [](ProcessRun& p) { p.signal(SIGTERM); }, 128 + SIGTERM},
    };
    std::vector<std::string> env = environment();
    for (std::string& e : env) {
        // The preloaded library comes before the sanitizer's runtime, and carries none.
        if (e.rfind("ASAN_OPTIONS=", 0) == 0) e += ":verify_asan_link_order=0";
    }
    env.push_back(std::string("LD_PRELOAD=") + ATELIER_LATE_WAKE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir("xvfb_probe");
        ProcessRun probe;
        ASSERT_TRUE(probe.start(test_support::test_bin_dir() / "window_probe",
                                {"--display=window", c.mode, "7"}, dir.path, env));
        if (c.end) {
            ASSERT_TRUE(probe.wait_output("ready\n", WAIT_MS)) << probe.errors();
            ASSERT_GE(find_window("Atelier - window_probe").x, 0) << probe.errors();
            c.end(probe);
        }
        EXPECT_EQ(probe.wait_exit(WAIT_MS), c.status);
        EXPECT_EQ(probe.errors(), "");
    }
#endif
}

// Without a mouse nothing blinks on the start page; with one the pointer, a block cursor,
// blinks, and each phase draws its one cell again.
TEST_F(WindowXvfb, WaitingReaderCostsAlmostNoCpu) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"nothing blinks", {"--display=window", "--no-mouse", "COURS.EXE"}},
        {"the pointer blinks", {"--display=window", "COURS.EXE"}},
    };
    for (const Case& c : cases) {
        ProcessRun reader;
        ASSERT_TRUE(reader.start(test_support::bin_dir() / "hyperreader", c.arguments, DEMO_DIR,
                                 environment()));
        ASSERT_GE(find_window("Atelier - COURS.EXE").x, 0) << c.what;
        // The start's work done: a quarter of a second without a clock tick of CPU.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        for (long last = -1; std::chrono::steady_clock::now() < until;) {
            const long now = reader.cpu_ticks();
            if (now == last) break;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        const long before = reader.cpu_ticks();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const long used = reader.cpu_ticks() - before;
        EXPECT_LE(used, 5) << c.what << ": clock ticks in 3 s";
        reader.signal(SIGTERM);
        EXPECT_EQ(reader.wait_exit(WAIT_MS), 128 + SIGTERM) << c.what;
    }
}

}  // namespace
