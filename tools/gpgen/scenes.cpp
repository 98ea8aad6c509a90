/*
 * Computes the sample pictures and their palette from formulas and fixed noise seeds, without
 * reading any image. For the .gp pictures, SamplePictures calls a scene function once per frame
 * number; it paints palette indices into a base layer and into overlays, and Build has Compose cut
 * these into parts after taking a dictionary from the first frame. Painting within a layer
 * overwrites what was there, and overlays are stacked in the order of their Add calls, so the
 * order of steps in a scene function shapes the result. DefaultPicture and UserPicture skip scenes
 * and mix RGB colours pixel by pixel.
 */
#include "tools/gpgen/scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <tuple>

using namespace plotwright::files;

namespace gpgen {
namespace {

// Disc, Flag and Compose clip or loop by these two constants, so the layers given to them must
// have this size.
constexpr int kWidth = 384;
constexpr int kHeight = 216;
constexpr double kPi = 3.14159265358979323846;

// Colour ramps of the sample palette.
struct Ramp {
    int first;
    int count;
};
// The ramps adjoin without gaps from index 1 to 255, and index 0 belongs to none. Scenes and
// SamplePalette use the same constants, so changing a range moves both. kHaze must stay at 212 to
// 215, or PackData rejects the layers of kind 1.
constexpr Ramp kSky{1, 31};
constexpr Ramp kStone{32, 32};
constexpr Ramp kGreen{64, 32};
constexpr Ramp kEarth{96, 32};
constexpr Ramp kWater{128, 32};
constexpr Ramp kFire{160, 32};
constexpr Ramp kBanner{192, 10};
constexpr Ramp kGold{202, 10};
constexpr Ramp kHaze{212, 4}; // the four colours of kind 1
constexpr Ramp kDusk{216, 20};
constexpr Ramp kGrey{236, 20};

double Square(double v) {
    return v * v;
}

// Ordered dithering: a 4 x 4 threshold matrix.
double Threshold(int x, int y) {
    // The results run from 1/32 to 31/32, so a share of 0 passes nowhere and a share of 1 passes
    // everywhere. Masking with 3 also works for negative coordinates.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// Maps a brightness t to an index of the ramp, and dithers between the two nearest steps by
// position. With kHaze and t = 0.5, v is 1.5, so eight of sixteen positions get 214 and the others
// 213. Values of t outside 0 to 1 are clamped, which lets callers add light terms freely.
int Shade(Ramp ramp, double t, int x, int y) {
    const double v = std::clamp(t, 0.0, 1.0) * (ramp.count - 1);
    int step = static_cast<int>(std::floor(v));
    if (v - step > Threshold(x, y))
        ++step;
    return ramp.first + std::min(step, ramp.count - 1);
}

// Works in unsigned arithmetic, where overflow wraps by definition and negative coordinates
// convert without trouble. Equal arguments give equal results, so details hashed without the frame
// number stay in place from frame to frame.
std::uint32_t Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Lattice(int x, int y, int seed) {
    return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0;
}

// Blends the four lattice values around the point. The weights 3f² - 2f³ have zero slope at the
// lattice lines, so neighbouring cells join without creases. Rounding down matters for negative
// input: at -0.22 the cell is -1 and the fraction 0.78, where a plain cast would give cell 0 and a
// negative fraction.
double Noise(double x, double y, int seed) {
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top =
        Lattice(ix, iy, seed) + sx * (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed));
    const double bottom = Lattice(ix, iy + 1, seed) +
                          sx * (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed));
    return top + sy * (bottom - top);
}

// Fractal noise in about [0, 1].
double Fbm(double x, double y, int seed, int octaves = 4) {
    // Octaves halve in strength and have their own seeds. Dividing by the sum of strengths, 0.9375
    // for four octaves, keeps the range independent of their number, which must be at least one.
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(x, y, seed + i * 101);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / total;
}

// Spreads the keys evenly over the ramp and interpolates between neighbours. At least two keys are
// needed, as keys.size() - 2 would wrap around. The limit on k makes the last entry land on the
// last key: for the 31 entries of kSky with three keys, i = 30 gives t = 2, k = 1 and f = 1. For
// kHaze the red values come out as 70, 97, 123, 150.
void FillRamp(GpPalette& palette, Ramp ramp, const std::vector<PixelColor>& keys) {
    for (int i = 0; i < ramp.count; ++i) {
        const double t =
            ramp.count == 1 ? 0 : static_cast<double>(i) / (ramp.count - 1) * (keys.size() - 1);
        const size_t k = std::min(static_cast<size_t>(t), keys.size() - 2);
        const double f = t - k;
        auto mix = [&](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
        };
        palette[static_cast<size_t>(ramp.first + i)] = {mix(keys[k].red, keys[k + 1].red),
                                                        mix(keys[k].green, keys[k + 1].green),
                                                        mix(keys[k].blue, keys[k + 1].blue)};
    }
}

struct Overlay {
    int kind;
    Layer layer;
};

// One frame as drawn: the base picture and the parts laid over it in order.
struct Scene {
    Layer base{kWidth, kHeight};
    std::deque<Overlay> overlays; // stable references while parts are added
    int skyRows = 0;              // rows of the base stored with the dictionary (kind 0)

    // The place in the stack is fixed by this call, not by when the pixels are painted. A scene
    // can therefore reserve a low overlay early and fill it through the reference later.
    Layer& Add(int kind) {
        overlays.push_back({kind, Layer(kWidth, kHeight)});
        return overlays.back().layer;
    }
};

// Kinds whose pixels Compose treats as replacing what lies below. The other kinds used here, 2, 3,
// 5 and 39, leave the base in place because they modify it.
bool Opaque(int kind) {
    return kind == 0 || kind == 1 || kind == 11 || (kind >= 41 && kind <= 44);
}

// Works on a copy of the base, so the scene stays unchanged. Pixels under opaque overlays become
// holes, the remainder is split at skyRows into a part of kind 0 and one of kind 42, and the
// overlays follow in their order. Layers without pixels add no part.
Frame Compose(const Scene& scene) {
    Layer base = scene.base;
    // What an opaque part draws later need not be drawn below it.
    for (const Overlay& overlay : scene.overlays)
        if (Opaque(overlay.kind))
            for (size_t i = 0; i < base.pixels.size(); ++i)
                if (overlay.layer.pixels[i] >= 0)
                    base.pixels[i] = -1;
    Layer top(kWidth, kHeight), rest(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            (y < scene.skyRows ? top : rest).At(x, y) = base.At(x, y);
    Frame frame;
    for (auto [kind, layer] : {std::pair{0, &top}, std::pair{42, &rest}}) {
        Part part = PartFromLayer(kind, *layer);
        if (part.lines.empty())
            continue;
        // Only the box grows, to the right and bottom edge of the area; the run lines and values
        // still come from the tight bounding box. The start of the box is left alone because the
        // runs count from it.
        part.width = kWidth - part.x; // the canvas is the whole picture
        part.height = (kind == 0 ? scene.skyRows : kHeight) - part.y;
        frame.parts.push_back(std::move(part));
    }
    for (const Overlay& overlay : scene.overlays) {
        Part part = PartFromLayer(overlay.kind, overlay.layer);
        if (!part.lines.empty())
            frame.parts.push_back(std::move(part));
    }
    return frame;
}

// Shared dictionary of a picture: rows of its first frame's sky.
std::vector<std::uint8_t> Dictionary(const Scene& first) {
    // Takes every sixth row, so that the limited space covers the whole height of the sky. With 60
    // rows of sky that is ten rows or 3840 values; with 64 rows the eleventh is cut off at 4096.
    // The base is read before Compose makes holes in it.
    std::vector<std::uint8_t> dictionary;
    for (int y = 0; y < first.skyRows && dictionary.size() < 4096; y += 6)
        for (int x = 0; x < kWidth && dictionary.size() < 4096; ++x)
            if (first.base.At(x, y) >= 0)
                dictionary.push_back(static_cast<std::uint8_t>(first.base.At(x, y)));
    return dictionary;
}

// Needs at least one scene. Frames whose sky differs from the first still encode correctly, since
// values without a match are written as literals.
Picture Build(const std::vector<Scene>& scenes) {
    Picture picture;
    picture.paletteNumber = kSamplePaletteNumber;
    picture.dictionary = Dictionary(scenes.front());
    for (const Scene& scene : scenes)
        picture.frames.push_back(Compose(scene));
    return picture;
}

// Clips to the canvas, so the centre may lie near or beyond an edge. The callback receives the
// distance as a share of the radius, 0 at the centre and 1 at the rim. Its result is stored as it
// is, so -1 makes a hole even where an earlier disc had painted.
void Disc(Layer& layer, double cx, double cy, double r, const auto& colour) {
    for (int y = std::max(0, static_cast<int>(cy - r - 1));
         y <= std::min(kHeight - 1, static_cast<int>(cy + r + 1)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r - 1));
             x <= std::min(kWidth - 1, static_cast<int>(cx + r + 1)); ++x) {
            const double d = std::sqrt(Square(x - cx) + Square(y - cy));
            if (d <= r)
                layer.At(x, y) = colour(x, y, d / r);
        }
}

// A waving flag of kind 11 with its pole.
// Pixels drawn are marked in `solid` when it is given.
void Flag(Scene& scene, Layer& flag, int poleX, int poleTop, int poleBottom, int length, int frame,
          double phase, Layer* solid = nullptr) {
    // The pole goes into the base and the cloth into the overlay. There is no bounds check for the
    // pole, so callers must keep it on the canvas. Clearing `solid` takes these pixels out of the
    // castle's sky mask, so the tints cover them.
    for (int y = poleTop; y <= poleBottom; ++y) {
        scene.base.At(poleX, y) = kGold.first + 2;
        if (solid)
            solid->At(poleX, y) = -1;
    }
    // The lift grows with the distance from the pole, from 0 beside it to at most two rows at the
    // tip, which keeps the cloth attached. The same wave sets the shade, and the frame number
    // shifts its phase.
    for (int i = 1; i <= length; ++i) {
        const double wave = std::sin(i * 0.45 - frame * 1.7 + phase);
        const int lift = static_cast<int>(std::lround(1.6 * wave * i / length));
        for (int y = 0; y < 7; ++y) {
            const int px = poleX + i, py = poleTop + y + lift;
            if (px < kWidth && py >= 0 && py < kHeight) {
                flag.At(px, py) = Shade(kBanner, 0.55 + 0.35 * wave - 0.08 * y, px, py);
                if (solid)
                    solid->At(px, py) = -1;
            }
        }
    }
}

// ---------------------------------------------------------------- castle

double CastleHill(int x) {
    // Rows count downwards, so subtracting the bell curve raises the hill. Its top is at x = 240,
    // near row 102 give or take five; the castle, road and gate take their heights from this
    // function.
    const double ground = 160 + 6 * std::sin(x * 0.021) + 10 * (Fbm(x * 0.012, 3.7, 11) - 0.5);
    return ground - 52 * std::exp(-Square((x - 240) / 66.0));
}
double CastleMountain(int x) {
    return 84 + 40 * Fbm(x * 0.009, 1.3, 5, 5);
}

// Paints from back to front into the base and keeps a mask of the sky on the side. The mountains
// and flags are added before the tints, so evening and night colour them as well.
Scene CastleScene(int frame) {
    // frame 0: day, 1: evening, 2: night
    Scene s;
    s.skyRows = 60;
    Layer& mountains = s.Add(1);
    Layer& flags = s.Add(11);
    Layer sky(kWidth, kHeight); // pixels of the sky, kept out of the tints
    const double sunX = frame == 0 ? 62 : 96, sunY = frame == 0 ? 38 : 92;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double hill = CastleHill(x), mountain = CastleMountain(x);
            if (y < hill && y < mountain) {
                int v;
                if (frame == 0)
                    v = Shade(kSky, y / 130.0, x, y);
                else if (frame == 1)
                    v = Shade(kDusk, 0.15 + y / 115.0, x, y);
                else
                    v = Shade(kDusk, y / 420.0, x, y);
                // The noise is stretched about four times in width. The limit it must pass rises
                // from 0.56 at the top to 0.79 near row 92, so clouds thin out towards the
                // horizon.
                const double cloud = Fbm(x * 0.011 + frame * 0.7, y * 0.045, 21);
                const double edge = 0.56 + y / 400.0;
                if (frame < 2 && y < 92 && cloud > edge) {
                    const double light = (cloud - edge) * 3;
                    v = frame == 0 ? Shade(kGrey, 0.72 + light - y / 300.0, x, y)
                                   : Shade(kFire, 0.35 + light * 0.8 + y / 300.0, x, y);
                }
                // About one pixel in 311 becomes a star, and a second seed picks one of five
                // brightness levels, so brightness does not depend on position in the first hash.
                if (frame == 2 && Hash(x, y, 7) % 311 == 0 && y < 120)
                    v = Shade(kGrey, 0.6 + (Hash(x, y, 8) % 5) * 0.1, x, y);
                s.base.At(x, y) = v;
                sky.At(x, y) = 1;
            } else if (y < hill) {
                // Distant mountains in the four haze colours; the snow-lit ridges light.
                const double depth =
                    (y - mountain) / 34.0 + 0.5 * (Fbm(x * 0.05, y * 0.05, 9) - 0.5);
                // Brightest at the ridge and darkest some 34 rows below it, with noise moving the
                // bands by up to a quarter.
                mountains.At(x, y) = Shade(kHaze, 1.0 - depth, x, y);
                s.base.At(x, y) = kHaze.first;
            } else {
                const double grass = Fbm(x * 0.05, y * 0.09, 31);
                s.base.At(x, y) =
                    Shade(kGreen, 0.62 + 0.5 * (grass - 0.5) - (y - 150) / 260.0, x, y);
            }
        }
    // Sun or moon.
    if (frame < 2) {
        // Painted over the sky in the base. In the evening the disc reaches down to row 109, and
        // where the ridge is higher Compose drops it under the mountain overlay, so the sun sets
        // behind the ridge. The sky mask is not changed, so no tint falls on the visible disc.
        Disc(s.base, sunX, sunY, frame == 0 ? 13 : 17, [&](int x, int y, double d) {
            return frame == 0 ? Shade(kGold, 1.0 - 0.25 * d, x, y)
                              : Shade(kFire, 0.85 - 0.3 * d, x, y);
        });
    } else {
        Disc(s.base, 314, 36, 11, [&](int x, int y, double d) {
            const bool shadow = std::sqrt(Square(x - 319.0) + Square(y - 32.0)) < 9.5;
            return shadow ? Shade(kDusk, 0.03, x, y) : Shade(kGrey, 0.95 - 0.2 * d, x, y);
        });
    }
    // A road winding down from the gate.
    const int gateY = static_cast<int>(CastleHill(240)) + 6;
    for (int y = gateY; y < kHeight; ++y) {
        // t runs from 0 at the gate towards 1 at the lower edge. The half width grows from 3 to
        // about 17 and the centre moves from 240 to about 162, with the sine adding the bends.
        const double t = (y - gateY) / static_cast<double>(kHeight - gateY);
        const double cx = 240 - 70 * t + 12 * std::sin(t * 5.5);
        const double half = 3 + 14 * t;
        for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x)
            if (x >= 0 && x < kWidth)
                s.base.At(x, y) = Shade(kEarth,
                                        0.62 + 0.3 * (Fbm(x * 0.2, y * 0.2, 41) - 0.5) -
                                            0.1 * std::abs(x - cx) / half,
                                        x, y);
    }
    // Round trees on the hills.
    const int trees[][3] = {{30, 172, 9},   {58, 182, 11},  {96, 168, 8},  {142, 190, 12},
                            {322, 176, 10}, {352, 188, 12}, {300, 196, 9}, {12, 200, 13}};
    // Each entry holds the centre and radius of a crown. The trunk comes first, so the crown
    // covers its upper end and five rows remain below. The light term is positive towards the
    // upper left.
    for (const auto& t : trees) {
        const double cx = t[0], cy = t[1], r = t[2];
        for (int y = static_cast<int>(cy) + 3; y < cy + r + 6 && y < kHeight; ++y)
            for (int x = static_cast<int>(cx) - 1; x <= cx + 1; ++x)
                s.base.At(x, y) = kEarth.first + 4;
        Disc(s.base, cx, cy, r, [&](int x, int y, double) {
            const double light = -((x - cx) + (y - cy)) / (2 * r);
            return Shade(kGreen, 0.22 + 0.3 * light + 0.35 * (Fbm(x * 0.3, y * 0.3, 51) - 0.5), x,
                         y);
        });
    }
    // The castle: curtain wall, two round towers and a keep, all of stone.
    auto stone = [&](int x, int y, double light) {
        // Courses are four rows high and stones eight columns wide, with odd courses shifted by
        // half a stone. Row 5 is in course 1, so its joints fall at x = 4, 12, 20.
        const int row = y / 4;
        const bool mortar = y % 4 == 0 || (x + (row % 2) * 4) % 8 == 0;
        const double t =
            0.5 + light + 0.18 * (Fbm(x * 0.25, y * 0.25, 61) - 0.5) - (mortar ? 0.16 : 0);
        return Shade(kStone, t, x, y);
    };
    // Needs right > left because of the division. The foot follows the hill four rows deep, so no
    // gap opens on the slope. Battlements leave out every second group of four columns in the top
    // four rows, and there both the base and the sky mask keep what they had.
    auto block = [&](int left, int right, int top, bool round, bool battlements) {
        for (int x = left; x <= right; ++x) {
            const int bottom = static_cast<int>(CastleHill(x)) + 4;
            const double u = (x - left) / static_cast<double>(right - left);
            const double light = round ? 0.28 * std::cos(u * kPi * 0.9 + 0.4) : 0.05 - 0.1 * u;
            for (int y = top; y < bottom && y < kHeight; ++y) {
                if (battlements && y < top + 4 && ((x - left) / 4) % 2 == 1)
                    continue;
                s.base.At(x, y) = stone(x, y, light);
                sky.At(x, y) = -1;
            }
        }
    };
    block(200, 280, 98, false, true);
    block(228, 252, 60, false, true);
    block(186, 204, 80, true, false);
    block(276, 294, 80, true, false);
    // Conical roofs.
    auto roof = [&](int cx, int half, int top, int rise) {
        for (int y = top - rise; y < top; ++y) {
            // The half width grows evenly from the tip: for the roof at 195, row 68 is halfway
            // down and spans columns 189 to 201. At the tip w is 0, and u is set to 0.5 to avoid
            // dividing zero by zero.
            const double w = (y - (top - rise)) / static_cast<double>(rise) * half;
            for (int x = static_cast<int>(cx - w); x <= static_cast<int>(cx + w); ++x) {
                const double u = w > 0 ? (x - cx + w) / (2 * w) : 0.5;
                s.base.At(x, y) = Shade(kBanner, 0.85 - 0.6 * u, x, y);
                sky.At(x, y) = -1;
            }
        }
    };
    roof(195, 12, 80, 24);
    roof(285, 12, 80, 24);
    roof(240, 15, 60, 26);
    Flag(s, flags, 240, 22, 34, 15, frame, 0, &sky);
    Flag(s, flags, 195, 46, 56, 9, frame, 1.3, &sky);
    Flag(s, flags, 285, 46, 56, 9, frame, 2.1, &sky);
    // Windows and gate.
    std::vector<std::pair<int, int>> windows = {{194, 90},  {284, 90}, {234, 70},  {244, 70},
                                                {236, 84},  {242, 84}, {212, 108}, {226, 108},
                                                {256, 108}, {268, 108}};
    for (const auto& [wx, wy] : windows)
        for (int y = wy; y < wy + 6; ++y)
            for (int x = wx; x < wx + 2; ++x)
                s.base.At(x, y) = 0;
    const int gateTop = static_cast<int>(CastleHill(240)) - 10;
    // The upper five rows follow a circle centred at gateTop + 5, the rest are 13 columns wide. In
    // the first row dy² is 25, which leaves dx² below 15 and so seven columns.
    for (int y = gateTop; y < CastleHill(240) + 4; ++y)
        for (int x = 234; x <= 246; ++x)
            if (y > gateTop + 4 || Square(x - 240) + Square(y - gateTop - 5) < 40)
                s.base.At(x, y) = Shade(kEarth, 0.05, x, y);

    if (frame == 1) {
        // Evening light: a quarter of warm orange over all that is not sky.
        Layer& warm = s.Add(2);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (sky.At(x, y) < 0)
                    warm.At(x, y) = kFire.first + 20;
    } else if (frame == 2) {
        // Night: everything but the sky darkened, then the lit windows and torches.
        Layer& dark = s.Add(39);
        // This comes before the glow and the lit windows in the stack, so their light is laid over
        // the darkening and is not dimmed by it.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (sky.At(x, y) < 0)
                    dark.At(x, y) = 20;
        Layer& glow = s.Add(3);
        for (const auto& [gx, gy] : {std::pair{233, static_cast<int>(CastleHill(233)) - 4},
                                     std::pair{247, static_cast<int>(CastleHill(247)) - 4}})
            Disc(glow, gx, gy, 14, [&](int x, int y, double d) {
                // Dithering turns the falloff into density: at three quarters of the radius four
                // of sixteen positions are set, and the others become holes.
                return Threshold(x, y) < 1.0 - d ? Shade(kFire, 0.7, x, y) : -1;
            });
        Layer& lit = s.Add(11);
        for (const auto& [wx, wy] : windows)
            for (int y = wy; y < wy + 6; ++y)
                for (int x = wx; x < wx + 2; ++x)
                    lit.At(x, y) = Shade(kGold, 0.7 + 0.3 * ((x + y + frame) % 2), x, y);
        for (const auto& [gx, gy] : {std::pair{233, static_cast<int>(CastleHill(233)) - 4},
                                     std::pair{247, static_cast<int>(CastleHill(247)) - 4}}) {
            lit.At(gx, gy) = kFire.first + 30;
            lit.At(gx, gy - 1) = kFire.first + 26;
            lit.At(gx, gy + 1) = kEarth.first + 3;
        }
    }
    return s;
}

// ---------------------------------------------------------------- harbour

constexpr int kHorizon = 118;

// The parabola sinks the coast away from x = 90. By x = 232 it adds more than 18 rows, which alone
// reaches the horizon, so the coast has ended before the limit of 270 used in the scene.
double Coast(int x) {
    return 100 + 14 * Fbm(x * 0.014, 7.1, 71) + 0.0009 * Square(x - 90);
}

Scene HarbourScene(int frame) {
    Scene s;
    s.skyRows = 56;
    Layer& coast = s.Add(1);
    Layer& flags = s.Add(11);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (y < kHorizon) {
                int v = Shade(kSky, 0.1 + y / 125.0, x, y);
                // Subtracting the frame term moves the pattern to the right by 0.22 / 0.009, about
                // 24 pixels per frame.
                const double cloud = Fbm(x * 0.009 - frame * 0.22, y * 0.05, 81);
                const double edge = 0.55 + y / 300.0;
                if (y < 80 && cloud > edge)
                    v = Shade(kGrey, 0.78 + 2.5 * (cloud - edge) - y / 250.0, x, y);
                s.base.At(x, y) = v;
                if (x < 270 && y >= Coast(x))
                    coast.At(x, y) = Shade(kHaze, 0.25 + 0.9 * (y - Coast(x)) / 18.0, x, y);
            } else {
                const double depth = (y - kHorizon) / static_cast<double>(kHeight - kHorizon);
                // The noise inside the sine bends the crests so that they are not straight lines.
                // Their contrast grows with depth, and the foam is hashed with the frame number,
                // so it flickers while the crests move.
                const double wave =
                    std::sin(x * 0.07 + y * 0.85 + frame * 1.4 + 4 * Fbm(x * 0.015, y * 0.08, 91));
                double t = 0.72 - 0.5 * depth + 0.13 * wave * (0.3 + depth);
                int v = Shade(kWater, t, x, y);
                if (wave > 0.93 && Hash(x, y, 3 + frame) % 3 == 0)
                    v = Shade(kGrey, 0.85, x, y);
                s.base.At(x, y) = v;
            }
        }
    // A town on the far coast, in the haze colours.
    for (int i = 0; i < 14; ++i) {
        // Offset and height are hashed without the frame, so the houses do not jump between
        // frames. Heights run from 5 to 12 rows, and the roofs narrow over three rows of 6, 4 and
        // 2 columns.
        const int hx = 120 + i * 8 + static_cast<int>(Hash(i, 0, 5) % 4);
        const int h = 5 + static_cast<int>(Hash(i, 1, 5) % 8);
        const int base = static_cast<int>(Coast(hx)) + 4;
        for (int y = base - h; y < base; ++y)
            for (int x = hx; x < hx + 6; ++x)
                coast.At(x, y) = kHaze.first + 2 + ((x + y) % 3 == 0);
        for (int k = 0; k < 4; ++k)
            for (int x = hx + k; x < hx + 6 - k; ++x)
                coast.At(x, base - h - 1 - k) = kHaze.first + 1;
    }
    // The lighthouse on its rock.
    for (int x = 290; x < kWidth; ++x) {
        // The bell curve lifts the rock to about row 100 to 104 below the tower, whose last row is
        // 103.
        const double top =
            126 - 26 * std::exp(-Square((x - 345) / 34.0)) + 4 * Fbm(x * 0.1, 1, 101);
        for (int y = static_cast<int>(top); y < 152 + 6 * std::sin(x * 0.2); ++y)
            s.base.At(x, y) =
                Shade(kStone,
                      0.42 - (y - top) / 80.0 + 0.3 * (Fbm(x * 0.2, y * 0.2, 111) - 0.5) -
                          0.15 * (x - 345) / 40.0,
                      x, y);
    }
    for (int y = 56; y < 104; ++y) {
        const double half = 7 + (y - 56) * 0.06;
        for (int x = static_cast<int>(338 - half); x <= static_cast<int>(338 + half); ++x) {
            const double u = (x - (338 - half)) / (2 * half);
            const bool red = ((y - 56) / 9) % 2 == 1;
            s.base.At(x, y) =
                red ? Shade(kBanner, 0.75 - 0.5 * u, x, y) : Shade(kGrey, 0.95 - 0.4 * u, x, y);
        }
    }
    for (int x = 328; x <= 348; ++x)
        for (int y = 53; y < 56; ++y)
            s.base.At(x, y) = Shade(kStone, 0.2, x, y);
    for (int y = 42; y < 53; ++y)
        for (int x = 332; x <= 344; ++x)
            s.base.At(x, y) =
                (x - 332) % 4 == 0 ? Shade(kStone, 0.1, x, y) : Shade(kGold, 0.9, x, y);
    for (int y = 32; y < 42; ++y) {
        const int half = (y - 32) * 8 / 10;
        for (int x = 338 - half; x <= 338 + half; ++x)
            s.base.At(x, y) = Shade(kBanner, 0.3, x, y);
    }
    // The beam of light, sweeping: half the lamp's colour over the sky.
    Layer& beam = s.Add(3);
    // Rows count downwards, so a positive sine points below the lamp. The four frames give 0.9,
    // 1.25, 0.9 and 0.55 times pi.
    const double angle = kPi * (0.9 + 0.35 * std::sin(frame * kPi / 2));
    for (int y = 0; y < kHorizon; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double a = std::atan2(y - 47.0, x - 338.0);
            double diff = std::fabs(a - angle);
            diff = std::min(diff, 2 * kPi - diff);
            const double d = std::sqrt(Square(x - 338.0) + Square(y - 47.0));
            // Leaves ten pixels around the lamp free. The density falls with distance and drops
            // below the lowest threshold, 1/32, at about 230 pixels, so the beam fades out without
            // a hard end.
            if (d > 10 && diff < 0.045 - d / 9000 && Threshold(x, y) < 0.8 - d / 300)
                beam.At(x, y) = kGold.first + 9;
        }
    // The pier.
    for (int x = 0; x < 132; ++x) {
        for (int y = 148; y < 154; ++y)
            s.base.At(x, y) = (x % 9 == 0) ? Shade(kEarth, 0.1, x, y)
                                           : Shade(kEarth, 0.62 - (y - 148) * 0.06, x, y);
        if (x % 22 < 3)
            for (int y = 154; y < 182; ++y)
                s.base.At(x, y) = Shade(kEarth, 0.18 + 0.1 * (x % 22), x, y);
    }
    // The ship, sailing in towards the pier.
    Layer ship(kWidth, kHeight);
    // The ship has a layer of its own because its pixels are needed twice, for the picture and for
    // the reflection. The centre moves through 262, 228, 194 and 160. The drawing below has no
    // clipping: the bowsprit reaches cx - 56 and the stern cx + 40, so more frames or larger steps
    // would need a check.
    const int cx = 262 - frame * 34;
    for (int y = 146; y < 162; ++y) {
        const int left = cx - 44 + (y - 146) * 2;
        const int right = cx + 40 - (y - 146) / 2;
        for (int x = left; x <= right; ++x)
            ship.At(x, y) = (y == 149 || y == 150)
                                ? Shade(kGold, 0.45, x, y)
                                : Shade(kEarth, 0.4 - (y - 146) / 40.0 + 0.1 * ((x / 5) % 2), x, y);
    }
    for (int x = cx + 26; x <= cx + 40; ++x)
        for (int y = 140; y < 146; ++y)
            ship.At(x, y) = Shade(kEarth, 0.35, x, y);
    for (int mast : {cx - 14, cx + 14})
        for (int y = 92; y < 146; ++y)
            ship.At(mast, y) = kEarth.first + 5;
    for (int x = cx - 56; x < cx - 40; ++x) // bowsprit
        ship.At(x, 142 + (x - (cx - 56)) / 4) = kEarth.first + 5;
    for (int mast : {cx - 14, cx + 14})
        for (int y = 98; y < 140; ++y) {
            // v runs down the sail and bends it by up to four columns at mid height. The left edge
            // takes the full bend and the right edge three tenths of it, so the sail fills in the
            // direction of travel.
            const double v = (y - 98) / 42.0;
            const double bulge = 4 * std::sin(v * kPi);
            const int left = static_cast<int>(mast - 13 - bulge),
                      right = static_cast<int>(mast + 11 - bulge * 0.3);
            for (int x = left; x <= right; ++x) {
                const double u = (x - left) / static_cast<double>(right - left);
                ship.At(x, y) = Shade(kGrey, 0.95 - 0.35 * u - 0.15 * std::fabs(v - 0.4), x, y);
            }
        }
    Flag(s, flags, cx - 14, 84, 92, 9, frame, 0.5);
    for (size_t i = 0; i < ship.pixels.size(); ++i)
        if (ship.pixels[i] >= 0)
            s.base.pixels[i] = ship.pixels[i];
    // Its reflection: half of the ship's colours over the water, rippled.
    Layer& mirror = s.Add(3);
    for (int y = 162; y < 200; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Mirrors about row 161: row 163 shows row 159 of the ship. The sine shifts whole rows
            // by up to two columns, and every third row is left out so that plain water shows
            // between the strips.
            const int sx = x + static_cast<int>(std::lround(2 * std::sin(y * 0.9 + frame)));
            const int sy = 2 * 161 - y;
            if (sx >= 0 && sx < kWidth && sy >= 0 && ship.At(sx, sy) >= 0 && (y % 3 != 0))
                mirror.At(x, y) = ship.At(sx, sy);
        }
    // Gulls.
    for (int g = 0; g < 3; ++g) {
        const int gx = 60 + g * 70 + frame * 9, gy = 40 + g * 11 - frame * 2;
        // Draws two arched wings: the rows rise by 0, 1, 2, 1 from the tip inwards, and the middle
        // pixel sits one row lower as the body.
        for (int k = -4; k <= 4; ++k)
            s.base.At(gx + k, gy - std::min(std::abs(k), 4 - std::abs(k)) + (k == 0)) =
                kGrey.first + 3;
    }
    return s;
}

// ---------------------------------------------------------------- forest camp

constexpr int kFireX = 204;
// Ground light, tent shading, stones, glow, smoke and flames are placed from these coordinates,
// while the tents and their shadows have fixed positions.
constexpr int kFireY = 184;

double CampGround(int x) {
    return 152 + 4 * std::sin(x * 0.03) + 3 * Fbm(x * 0.05, 2, 121);
}

// The width grows down the tree and also within each of four tiers, dropping back at the start of
// the next. For a height of 96, the half width at the middle falls from about 17 to 9 columns,
// which gives the stepped outline. A negative trunk colour leaves the trunk out. The colour
// callback receives the place across the branch from about -1 to 1 and a noise value.
void Pine(Layer& layer, int cx, int base, int height, int seed, int trunk, const auto& colour) {
    const int tiers = 4;
    for (int y = base - height; y < base; ++y) {
        const double v = (y - (base - height)) / static_cast<double>(height);
        const double tier = std::fmod(v * tiers, 1.0);
        const double half = height * 0.28 * (0.25 + 0.75 * v) * (0.55 + 0.45 * tier);
        for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x)
            if (x >= 0 && x < kWidth && y >= 0)
                layer.At(x, y) =
                    colour(x, y, (x - cx) / std::max(half, 1.0), Fbm(x * 0.4, y * 0.4, seed));
    }
    if (trunk < 0)
        return;
    for (int y = base; y < base + 5 && y < kHeight; ++y)
        for (int x = std::max(cx - 1, 0); x <= cx + 1 && x < kWidth; ++x)
            layer.At(x, y) = trunk;
}

// The overlays are stacked as forest, night, shade, glow, smoke and flames. The darkening
// therefore reaches the forest but not the firelight, and the flames cover the smoke at their
// foot.
Scene CampScene(int frame) {
    Scene s;
    s.skyRows = 64;
    Layer& forest = s.Add(1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (y < CampGround(x)) {
                int v = Shade(kDusk, 0.02 + y / 190.0, x, y);
                // The place of a star does not depend on the frame but its brightness does, so
                // each star steps through four levels.
                if (y < 100 && Hash(x, y, 13) % 290 == 0)
                    v = Shade(kGrey, 0.55 + 0.15 * ((Hash(x, y, 14) + frame) % 4), x, y);
                s.base.At(x, y) = v;
            } else {
                const double d = std::sqrt(Square(x - kFireX) + Square((y - kFireY) * 2.2));
                s.base.At(x, y) = Shade(kEarth,
                                        0.08 + 0.3 * (Fbm(x * 0.08, y * 0.15, 131) - 0.5) +
                                            0.45 * std::exp(-d / 55),
                                        x, y);
            }
        }
    // The moon, a crescent.
    Disc(s.base, 300, 34, 11, [&](int x, int y, double d) {
        // Unlike the castle's moon, the shadowed area returns the pixel already there, so stars
        // and sky stay visible inside the crescent. This works because Disc reads a pixel before
        // it writes the same one.
        const bool shadow = std::sqrt(Square(x - 305.0) + Square(y - 30.0)) < 9.5;
        return shadow ? s.base.At(x, y) : Shade(kGrey, 0.95 - 0.25 * d, x, y);
    });
    // The far forest, in haze.
    for (int i = 0; i < 48; ++i) {
        const int cx = i * 8 + static_cast<int>(Hash(i, 2, 17) % 6);
        const int h = 24 + static_cast<int>(Hash(i, 3, 17) % 22);
        Pine(forest, cx, 150, h, 141, -1, [&](int x, int y, double, double n) {
            return Shade(kHaze, 0.55 * n + 0.1 * ((y % 2) == 0), x, y);
        });
    }
    // The trees end at row 150 while the ground begins between rows 148 and 159, so this strip
    // closes the gaps between their feet and the ground.
    for (int y = 144; y < 160; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (y < CampGround(x) + 2)
                forest.At(x, y) = kHaze.first;
    // Night falls on the far forest: its haze colours darkened to 14/32.
    Layer& night = s.Add(39);
    // Copies the outline of the forest as it is now, so it must follow the last change to that
    // layer. The value is the strength of the darkening, not a palette index.
    for (size_t i = 0; i < forest.pixels.size(); ++i)
        if (forest.pixels[i] >= 0)
            night.pixels[i] = 18;
    // Near pines at the edges.
    const int pines[][2] = {{18, 96}, {52, 78}, {84, 62}, {330, 70}, {362, 92}, {300, 54}};
    for (const auto& p : pines)
        Pine(s.base, p[0], static_cast<int>(CampGround(p[0])) + 8, p[1], 151, kEarth.first + 1,
             [&](int x, int y, double u, double n) {
                 // Light falls off with the distance to the fire. The last factor runs from 0 on
                 // the far side of a tree to 2 on the side turned to the fire.
                 const double lit =
                     0.25 * std::exp(-std::fabs(x - kFireX) / 120.0) * (x < kFireX ? u + 1 : 1 - u);
                 return Shade(kGreen, 0.04 + 0.22 * n + lit, x, y);
             });
    // Two tents, lit on the side facing the fire.
    auto tent = [&](int cx, int base, int half, int height) {
        for (int y = base - height; y < base; ++y) {
            const double w = (y - (base - height)) / static_cast<double>(height) * half;
            for (int x = static_cast<int>(cx - w); x <= static_cast<int>(cx + w); ++x) {
                // True for the right half of the tent at 124 and the left half of the tent at 296,
                // as the fire is between them.
                const bool facing = (x < cx) == (cx > kFireX);
                const double u = std::fabs(x - cx) / std::max(w, 1.0);
                double t = facing ? 0.78 - 0.25 * u : 0.42 - 0.1 * u;
                // A triangle that begins 0.45 of the height above the foot. For the first tent
                // that is row 166, and in the last row it is 13 columns wide.
                if (std::fabs(x - cx) < (y - (base - height * 0.45)) * 0.4)
                    t = 0.06; // the opening
                s.base.At(x, y) = Shade(kEarth, t + 0.05 * ((y / 3) % 2), x, y);
            }
        }
        for (int k = 0; k < 18; ++k) { // guy ropes
            s.base.At(cx - half - k, base - height / 2 + k * height / 36) = kEarth.first + 12;
            s.base.At(cx + half + k, base - height / 2 + k * height / 36) = kEarth.first + 12;
        }
    };
    Layer& shade = s.Add(5);
    // Kind 5 stores no values, so the 0 only marks the shape. The ellipses are moved 14 columns
    // away from the fire, from 118 to 104 and from 300 to 314.
    for (const auto& [cx, cy, rx] : {std::tuple{118, 186, 40}, std::tuple{300, 180, 34}})
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x)
                if (Square((x - cx) / static_cast<double>(rx)) + Square((y - cy) / 6.0) <= 1)
                    shade.At(x + (cx < kFireX ? -14 : 14), y) = 0;
    tent(124, 184, 30, 40);
    tent(296, 178, 26, 34);
    // Logs and a ring of stones.
    for (int k = -14; k <= 14; ++k) {
        // Two crossed logs, three rows thick. The second is written over the first where they
        // meet.
        for (int w = -1; w <= 1; ++w) {
            s.base.At(kFireX + k, kFireY + k / 5 + w) =
                Shade(kEarth, 0.2 + 0.08 * w, kFireX + k, kFireY);
            s.base.At(kFireX + k, kFireY - k / 5 + w) =
                Shade(kEarth, 0.3 + 0.08 * w, kFireX + k, kFireY);
        }
    }
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * kPi / 9;
        Disc(s.base, kFireX + 20 * std::cos(a), kFireY + 4 + 6 * std::sin(a), 3,
             [&](int x, int y, double d) {
                 return Shade(kStone, 0.55 - 0.3 * d + 0.2 * std::cos(a), x, y);
             });
    }
    // The fire's glow: a quarter of warm orange, thinning out with distance.
    Layer& glow = s.Add(2);
    // The reach flickers through about 78, 86, 73 and 74 pixels in the four frames. The centre
    // lies ten rows above kFireY, in the flames, and the factor 1.6 makes the glow wider than
    // high.
    const double reach = 78 + 8 * std::sin(frame * 1.9);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double d = std::sqrt(Square(x - kFireX) + Square((y - kFireY + 10) * 1.6));
            if (d < reach && Threshold(x, y) < 1.0 - d / reach)
                glow.At(x, y) = kFire.first + 22;
        }
    // Smoke rising: half grey.
    Layer& smoke = s.Add(3);
    for (int k = 0; k < 7; ++k) {
        // Higher puffs are larger, further to the right and more thinly dithered. The column rises
        // by four rows per frame.
        const double py = 150 - k * 15 - (frame % 4) * 4;
        const double px = kFireX + 4 * std::sin(k * 1.1 + frame * 0.4) + k * 4;
        const double r = 5 + k * 2.2;
        Disc(smoke, px, py, r, [&](int x, int y, double d) {
            return Fbm(x * 0.15, y * 0.15 + frame, 161) > 0.25 + 0.35 * d &&
                           Threshold(x, y) < 0.95 - k * 0.07
                       ? Shade(kGrey, 0.45, x, y)
                       : -1;
        });
    }
    // The flames.
    Layer& flames = s.Add(11);
    for (int y = kFireY - 40; y < kFireY + 2; ++y)
        for (int x = kFireX - 16; x <= kFireX + 16; ++x) {
            // rise goes from about 0 at the foot to 1 at the top, while the envelope narrows from
            // 12.5 to 1.5 columns. On the axis the foot stays above the limit whatever the noise,
            // but at the top the noise must be below about 0.15, so the tips break up. Adding the
            // frame to the noise changes the shape.
            const double rise = (kFireY + 2 - y) / 42.0;
            const double envelope = std::exp(-Square((x - kFireX) / (11.0 * (1 - rise) + 1.5)));
            const double n = Fbm(x * 0.18, y * 0.13 + frame * 1.3, 171);
            const double heat = envelope * (1.2 - rise) - 0.55 * n;
            if (heat > 0.12)
                flames.At(x, y) = Shade(kFire, 0.2 + 1.2 * heat, x, y);
        }
    return s;
}

// ---------------------------------------------------------------- RGB pictures

struct Rgb {
    // Channels are on the scale 0 to 255 but may leave it during mixing and dithering; ToColor
    // brings them back.
    double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) {
    // Callers pass sums that can exceed 1, such as edge plus noise in DefaultPicture, and would
    // otherwise overshoot the second colour.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
PixelColor ToColor(Rgb c) {
    auto ch = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

} // namespace

GpPalette SamplePalette() {
    // Index 0 keeps this initial value, since no ramp covers it.
    GpPalette p{};
    FillRamp(p, kSky, {{38, 70, 150}, {90, 140, 210}, {205, 228, 240}});
    FillRamp(p, kStone, {{34, 32, 38}, {110, 104, 100}, {214, 206, 186}});
    FillRamp(p, kGreen, {{8, 26, 16}, {54, 96, 40}, {168, 198, 96}});
    FillRamp(p, kEarth, {{24, 14, 8}, {120, 78, 42}, {232, 200, 146}});
    FillRamp(p, kWater, {{8, 24, 52}, {40, 98, 140}, {168, 214, 226}});
    FillRamp(p, kFire, {{56, 8, 4}, {196, 56, 18}, {250, 166, 36}, {255, 250, 204}});
    FillRamp(p, kBanner, {{84, 10, 16}, {236, 56, 40}});
    FillRamp(p, kGold, {{92, 60, 12}, {255, 226, 110}});
    FillRamp(p, kHaze, {{70, 82, 108}, {150, 162, 184}});
    FillRamp(p, kDusk, {{16, 12, 40}, {88, 44, 104}, {214, 110, 104}, {250, 184, 120}});
    FillRamp(p, kGrey, {{22, 22, 26}, {246, 246, 244}});
    return p;
}

// The frame number is the only input of a scene, so a picture can be extended by raising the count
// if the scene allows it. CastleScene has three light settings, which match its three frames.
std::vector<NamedPicture> SamplePictures() {
    std::vector<NamedPicture> pictures;
    auto add = [&](const char* name, auto scene, int frames) {
        std::vector<Scene> scenes;
        for (int f = 0; f < frames; ++f)
            scenes.push_back(scene(f));
        pictures.push_back({name, Build(scenes)});
    };
    add("Castle.gp", CastleScene, 3);
    add("Harbour.gp", HarbourScene, 4);
    add("ForestCamp.gp", CampScene, 4);
    return pictures;
}

IndexedImage DefaultPicture() {
    IndexedImage out;
    out.width = kMissionPictureWidth;
    out.height = kMissionPictureHeight;
    // A cube of 6 x 7 x 6 colours gives 252 entries, and the four greys below fill the palette to
    // 256, the most that one-byte indices can address. Green has the extra level.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                out.palette.push_back({static_cast<std::uint8_t>(r * 51),
                                       static_cast<std::uint8_t>(g * 255 / 6),
                                       static_cast<std::uint8_t>(b * 51)});
    for (int v : {64, 128, 160, 224})
        out.palette.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                               static_cast<std::uint8_t>(v)});
    // An old chart: parchment, a coast with sea, a compass rose and a route.
    const Rgb parchment{226, 204, 160}, dark{120, 84, 48}, sea{120, 160, 170}, ink{70, 44, 24};
    out.indices.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const double n = Fbm(x * 0.02, y * 0.02, 201);
            const double edge = std::min({x, y, out.width - 1 - x, out.height - 1 - y}) / 30.0;
            Rgb c = Mix(dark, parchment, std::min(1.0, edge) * 0.7 + 0.45 * n);
            // The slope adds from -0.22 at the left to 0.22 at the right, so the sea gathers on
            // the left. The narrow band between 0.47 and 0.49 becomes the inked coastline.
            const double land = Fbm(x * 0.008, y * 0.012, 211, 5) + (x - 200) / 900.0;
            if (land < 0.47)
                c = Mix(c, sea, 0.55 + (0.47 - land) * 2);
            else if (land < 0.49)
                c = Mix(c, ink, 0.7);
            // Compass rose.
            const double dx = x - 330.0, dy = y - 150.0;
            const double rr = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            // The power makes sharp points: the radius is 40 along the axes and 14 on the
            // diagonals. Adding 2 pi below keeps the angle positive, so that fmod splits each
            // point into an ink half and a red half.
            const double star = 40 * (0.35 + 0.65 * std::pow(std::fabs(std::cos(2 * a)), 8));
            if (rr < star && rr > 3)
                c = Mix(c, std::fmod(a + 2 * kPi, kPi / 2) < kPi / 4 ? ink : Rgb{190, 60, 40}, 0.8);
            if (std::fabs(rr - 44) < 1.2 || std::fabs(rr - 48) < 0.8)
                c = Mix(c, ink, 0.8);
            // A dashed route across the chart.
            const double ry = 120 + 50 * std::sin(x * 0.015 + 0.6);
            // Integer division gives dashes and gaps of seven columns.
            if (x > 40 && x < 280 && std::fabs(y - ry) < 1.3 && (x / 7) % 2 == 0)
                c = Mix(c, Rgb{170, 30, 30}, 0.9);
            // Ordered dithering before the nearest colour keeps the gradients smooth.
            const PixelColor colour =
                ToColor({c.r + (Threshold(x, y) - 0.5) * 36, c.g + (Threshold(y, x) - 0.5) * 36,
                         c.b + (Threshold(x + 1, y + 2) - 0.5) * 36});
            // The shifts reach about 17 either way, less than the palette's step of 51 in red and
            // blue. Reading the matrix at three different positions keeps the channels from
            // stepping together.
            out.indices[static_cast<size_t>(y) * out.width + x] =
                static_cast<std::uint8_t>(NearestColorIndex(out.palette, colour));
        }
    return out;
}

RgbImage UserPicture() {
    RgbImage image(480, 270);
    const Rgb top{40, 30, 90}, middle{230, 110, 80}, horizon{255, 200, 120};
    const int horizonY = 170;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Rgb c;
            const double sun = std::sqrt(Square(x - 300.0) + Square(y - 150.0));
            if (y < horizonY) {
                const double t = y / static_cast<double>(horizonY);
                // Two gradients meet at t = 0.6, which is row 102, where both give the middle
                // colour.
                c = t < 0.6 ? Mix(top, middle, t / 0.6) : Mix(middle, horizon, (t - 0.6) / 0.4);
                const double cloud = Fbm(x * 0.01, y * 0.04, 301);
                if (cloud > 0.58)
                    c = Mix(c, Rgb{150, 70, 90}, (cloud - 0.58) * 4);
                c = Mix(c, Rgb{255, 240, 200}, std::exp(-sun / 40.0));
                // The sun would reach down to row 172, but this branch ends at the horizon, so its
                // lowest rows are cut off by the water.
                if (sun < 22)
                    c = Rgb{255, 236, 170};
                // Islands.
                const double island = horizonY - 36 * std::exp(-Square((x - 110) / 60.0)) -
                                      22 * std::exp(-Square((x - 420) / 40.0)) -
                                      6 * Fbm(x * 0.05, 0, 311);
                // Painted after sky and sun, so land hides both. The peaks rise 36 rows at x = 110
                // and 22 at x = 420, and the noise adds up to six rows along the horizon.
                if (y > island)
                    c = Mix(Rgb{30, 20, 40}, Rgb{70, 40, 60}, (y - island) / 30.0);
            } else {
                const double t = (y - horizonY) / static_cast<double>(image.height - horizonY);
                c = Mix(Rgb{200, 110, 90}, Rgb{30, 30, 80}, t);
                // The bright path below the sun widens from 20 to nearly 80 pixels towards the
                // viewer, and the wave term breaks it into rows.
                const double glint = std::exp(-std::fabs(x - 300.0) / (20 + 60 * t));
                const double wave = std::sin(y * 1.3 + Fbm(x * 0.03, y * 0.2, 321) * 6);
                c = Mix(c, Rgb{255, 220, 150}, glint * (0.5 + 0.5 * wave));
            }
            image.SetPixel(x, y, ToColor(c));
        }
    return image;
}

} // namespace gpgen
