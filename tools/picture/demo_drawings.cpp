/*
 * Draws two indexed-colour pictures from geometry alone and hands them by name to the picture
 * writer. Shapes are painted straight into an IndexedImage, later ones over earlier ones, so the
 * order of the calls is the depth order. Rectangles and strokes become polygons and share one
 * scan-line fill; circles and the shaded cone test pixel centres themselves. Each drawing sets up
 * its own palette and paints indices into it, so the palette and the drawing code have to change
 * together.
 */
#include "tools/picture/demo_drawings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools {

namespace {

constexpr double PI = 3.14159265358979323846;

struct Point {
    double x, y;
};

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator*(Point a, double k) {
    return {a.x * k, a.y * k};
}

// Even-odd scan-line fill, sampled at pixel centres.
void fill_polygon(IndexedImage& image, const std::vector<Point>& pts, uint8_t colour) {
    for (int y = 0; y < image.height; ++y) {
        const double cy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point a = pts[i], b = pts[(i + 1) % pts.size()];
            // Treating a point on the sample line as above it keeps the number of crossings even,
            // also through a vertex, and skips level edges, so b.y - a.y is never zero here.
            if ((a.y <= cy) != (b.y <= cy))
                xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // A pixel is painted when its centre lies in xs[i] <= x + 0.5 < xs[i + 1]. A span from 2
        // to 5 paints columns 2, 3 and 4, so shapes that share an edge neither overlap nor leave a
        // gap.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = std::max(0, int(std::ceil(xs[i] - 0.5)));
                 x < image.width && x + 0.5 < xs[i + 1]; ++x)
                image.set(x, y, colour);
    }
}

// The bounding box is clipped to the image before the distance test, so a circle may hang over the
// border.
void fill_circle(IndexedImage& image, Point c, double r, uint8_t colour) {
    for (int y = std::max(0, int(c.y - r)); y <= std::min(image.height - 1, int(c.y + r)); ++y)
        for (int x = std::max(0, int(c.x - r)); x <= std::min(image.width - 1, int(c.x + r)); ++x)
            if ((x + 0.5 - c.x) * (x + 0.5 - c.x) + (y + 0.5 - c.y) * (y + 0.5 - c.y) <= r * r)
                image.set(x, y, colour);
}

// x1 and y1 are exclusive: a rectangle from y 400 to 480 paints rows 400 to 479.
void fill_rect(IndexedImage& image, int x0, int y0, int x1, int y1, uint8_t colour) {
    fill_polygon(image,
                 {{double(x0), double(y0)},
                  {double(x1), double(y0)},
                  {double(x1), double(y1)},
                  {double(x0), double(y1)}},
                 colour);
}

// A straight stroke of some width.
void stroke(IndexedImage& image, Point a, Point b, double width, uint8_t colour) {
    // n is half the width at right angles to the line: from (0, 0) to (10, 0) with width 4 it is
    // (0, 2), so the corners lie at y 2 and -2. The points must differ, since len is a divisor.
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Point n{-(b.y - a.y) / len * width / 2, (b.x - a.x) / len * width / 2};
    fill_polygon(image, {a + n, b + n, b + n * -1, a + n * -1}, colour);
}

// The values index MONTAGE_PALETTE, so both lists must keep the same order; staying below 16 lets
// the picture be stored with 4 bits per pixel.
enum MontageColour : uint8_t {
    WALL,
    PLATE,
    PLATE_EDGE,
    BAR,
    BAR_LIGHT,
    BAR_SHADOW,
    ROLLER,
    BLOCK,
    BLOCK_EDGE,
    CONE,
    CONE_LIGHT,
    CONE_SHADOW,
    DIAL_BODY,
    DIAL_FACE,
    NEEDLE,
    WHITE
};

constexpr PaletteEntry MONTAGE_PALETTE[16] = {
    {0x20, 0x28, 0x38}, {0x48, 0x48, 0x50}, {0x8C, 0x8C, 0x94}, {0x9A, 0xA4, 0xB0},
    {0xD0, 0xD8, 0xE0}, {0x60, 0x68, 0x74}, {0x70, 0x78, 0x84}, {0xB8, 0xB0, 0x90},
    {0x80, 0x78, 0x60}, {0xC0, 0x80, 0x40}, {0xE8, 0xB0, 0x70}, {0x80, 0x50, 0x28},
    {0x30, 0x30, 0x30}, {0xF0, 0xF0, 0xF0}, {0xD0, 0x20, 0x20}, {0xFF, 0xFF, 0xFF}};

}  // namespace

IndexedImage draw_sine_bar_montage() {
    constexpr int W = 640, H = 480, PLATE_TOP = 400;
    constexpr double ANGLE = 10 * PI / 180, ROLLER_SPAN = 400, ROLLER_RADIUS = 16;
    constexpr double BAR_THICKNESS = 28;
    IndexedImage image = blank_image(W, H, WALL);
    std::copy(std::begin(MONTAGE_PALETTE), std::end(MONTAGE_PALETTE), image.palette.begin());

    fill_rect(image, 0, PLATE_TOP, W, H, PLATE);
    fill_rect(image, 0, PLATE_TOP, W, PLATE_TOP + 4, PLATE_EDGE);

    const Point along{std::cos(ANGLE), -std::sin(ANGLE)};  // up the bar, y grows downwards
    const Point up{-std::sin(ANGLE), -std::cos(ANGLE)};    // off the bar's surface
    const Point left_roller{110, PLATE_TOP - ROLLER_RADIUS};
    const Point right_roller = left_roller + along * ROLLER_SPAN;
    // The right roller's centre is higher than the left one's by 400 x sin 10 degrees, about 69.5,
    // so blocks of just that height fill the space between the roller and the plate.
    const double stack = ROLLER_SPAN * std::sin(ANGLE);  // the gauge blocks' height

    // Gauge blocks under the right roller, in three slips.
    const int stack_x = int(right_roller.x);
    // A slip's bottom comes from the same expression as the top of the one below it, so rounding
    // leaves no gap: rows 376 to 399, 353 to 375 and 330 to 352.
    for (int k = 0; k < 3; ++k) {
        const int top = int(PLATE_TOP - stack * (k + 1) / 3),
                  bottom = int(PLATE_TOP - stack * k / 3);
        fill_rect(image, stack_x - 24, top, stack_x + 24, bottom, BLOCK);
        fill_rect(image, stack_x - 24, top, stack_x + 24, top + 2, BLOCK_EDGE);
    }

    // The bar rests on both rollers: its underside touches their tops.
    const Point under_left = left_roller + up * ROLLER_RADIUS + along * -30;
    const Point under_right = right_roller + up * ROLLER_RADIUS + along * 30;
    const Point top_left = under_left + up * BAR_THICKNESS;
    const Point top_right = under_right + up * BAR_THICKNESS;
    fill_polygon(image, {under_left, under_right, top_right, top_left}, BAR);
    stroke(image, top_left, top_right, 3, BAR_LIGHT);
    stroke(image, under_left, under_right, 3, BAR_SHADOW);
    for (const Point r : {left_roller, right_roller}) {
        fill_circle(image, r, ROLLER_RADIUS, ROLLER);
        fill_circle(image, r, 5, BAR_SHADOW);
    }

    // The cone lies on the bar; its upper generatrix is level when the bar's angle is the
    // cone's angle.
    const Point surface = top_left + along * 30;
    const Point big_end = surface + along * 90, small_end = surface + along * 290;
    const double small_height = 56;
    // Moving h along up lifts a point by h x cos(ANGLE) on the screen, hence the division. The
    // ends are 200 apart along the bar, so big_height is about 56 + 35.3 = 91.3, which puts
    // big_top and small_top at the same y.
    const double big_height = small_height + (big_end.y - small_end.y) / std::cos(ANGLE);
    const Point big_top = big_end + up * big_height, small_top = small_end + up * small_height;
    fill_polygon(image, {big_end, small_end, small_top, big_top}, CONE);
    fill_polygon(image, {big_top + up * -10, small_top + up * -10, small_top, big_top}, CONE_LIGHT);
    fill_polygon(image, {big_end, small_end, small_end + up * 10, big_end + up * 10}, CONE_SHADOW);

    // A dial indicator on its stand, its stylus on the cone's level generatrix.
    constexpr int POST_X = 590;
    fill_rect(image, POST_X - 30, PLATE_TOP - 16, POST_X + 30, PLATE_TOP, DIAL_BODY);
    fill_rect(image, POST_X - 5, 120, POST_X + 5, PLATE_TOP - 16, ROLLER);
    // The arm and the stylus are drawn before the dial's body, which then covers their inner ends.
    const Point dial{(big_top.x + small_top.x) / 2, big_top.y - 80};
    stroke(image, {dial.x, dial.y - 10}, {double(POST_X), dial.y - 10}, 8, ROLLER);
    stroke(image, {dial.x, dial.y}, {dial.x, big_top.y}, 4, BAR_LIGHT);
    fill_circle(image, dial, 38, DIAL_BODY);
    fill_circle(image, dial, 32, DIAL_FACE);
    for (int tick = 0; tick < 20; ++tick) {
        const double a = tick * 2 * PI / 20;
        // Tick 0 points straight up and the rest follow clockwise, 18 degrees apart: tick 5 gives
        // (1, 0), to the right.
        const Point d{std::sin(a), -std::cos(a)};
        stroke(image, dial + d * 26, dial + d * 31, 2, DIAL_BODY);
    }
    stroke(image, dial, dial + Point{0.3, -0.95} * 26, 3, NEEDLE);
    fill_circle(image, dial, 4, DIAL_BODY);
    return image;
}

IndexedImage draw_shaded_cone() {
    constexpr int W = 320, H = 200;
    // Three ramps fill the 256 palette entries without overlap: sky 0 to 47, floor 48 to 63, brass
    // 64 to 255. Changing the size of one means moving the start of the next.
    constexpr int SKY = 0, SKY_SHADES = 48, FLOOR = 48, FLOOR_SHADES = 16;
    constexpr int BRASS = 64, BRASS_SHADES = 192;
    IndexedImage image = blank_image(W, H);
    for (int i = 0; i < SKY_SHADES; ++i)
        image.palette[SKY + i] = {static_cast<uint8_t>(16 + i), static_cast<uint8_t>(24 + i * 2),
                                  static_cast<uint8_t>(60 + i * 3)};
    for (int i = 0; i < FLOOR_SHADES; ++i)
        image.palette[FLOOR + i] = {static_cast<uint8_t>(60 + i * 6),
                                    static_cast<uint8_t>(56 + i * 6),
                                    static_cast<uint8_t>(52 + i * 5)};
    for (int i = 0; i < BRASS_SHADES; ++i) {
        const double t = double(i) / (BRASS_SHADES - 1);
        image.palette[BRASS + i] = {static_cast<uint8_t>(40 + 215 * t),
                                    static_cast<uint8_t>(24 + 176 * t),
                                    static_cast<uint8_t>(8 + 100 * t * t)};
    }
    constexpr int HORIZON = 150;
    // Multiplying before the integer division spreads the shades over the rows: y 149 gives 149 x
    // 48 / 150 = 47, the last sky entry, and y 199 gives 48 + 15 = 63, the last floor entry.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.set(x, y,
                      static_cast<uint8_t>(y < HORIZON ? SKY + y * SKY_SHADES / HORIZON
                                                       : FLOOR + (y - HORIZON) * FLOOR_SHADES /
                                                                     (H - HORIZON)));
    // A cone standing on its base: apex at the top, lit from the left.
    constexpr double APEX_X = 160, APEX_Y = 20, BASE_Y = 170, BASE_RADIUS = 90, BASE_TILT = 0.25;
    for (int y = int(APEX_Y); y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double r = BASE_RADIUS * (y + 0.5 - APEX_Y) / (BASE_Y - APEX_Y);
            const double dx = x + 0.5 - APEX_X;
            bool inside = std::fabs(dx) <= r && y + 0.5 <= BASE_Y;
            // The base is an ellipse seen from a little above.
            const double ex = dx / BASE_RADIUS, ey = (y + 0.5 - BASE_Y) / (BASE_RADIUS * BASE_TILT);
            // Only the ellipse's lower half is added, below the straight outline; its half-height
            // is 90 x 0.25 = 22.5, so the base reaches down to y 192.5.
            if (y + 0.5 > BASE_Y && ex * ex + ey * ey <= 1) inside = true;
            if (!inside) continue;
            // Runs from -1 at the left outline to 1 at the right. The lower limit of 1.8 on the
            // divisor softens the shading in the narrow rows under the apex.
            const double across = std::clamp(dx / std::max(r, BASE_RADIUS * 0.02), -1.0, 1.0);
            // Brightest at across = -0.45, where light is 1 and the shade 191; at the right
            // outline it falls to about 0.12, shade 22.
            const double light = 0.55 + 0.45 * std::cos((across + 0.45) * PI / 1.6);
            const int shade = std::clamp(int(light * (BRASS_SHADES - 1)), 0, BRASS_SHADES - 1);
            image.set(x, y, static_cast<uint8_t>(BRASS + shade));
        }
    }
    return image;
}

// The bit depth has to fit the drawing: the montage uses indices below 16, the cone indices up to
// 255. An unknown name leaves *out untouched.
bool make_demo_picture(const std::string& name, PictureFile* out) {
    if (name == "montage") {
        *out = make_picture(draw_sine_bar_montage(), StubBuild::Later, 4);
        return true;
    }
    if (name == "cone") {
        *out = make_picture(draw_shaded_cone(), StubBuild::Earlier, 8);
        return true;
    }
    return false;
}

}  // namespace tools
