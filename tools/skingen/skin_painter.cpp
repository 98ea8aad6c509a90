/*
 * Paints the bitmaps of a dialog skin by computing each pixel from its position; no picture is
 * read in. DrawSkinBitmaps calls a drawing function per bitmap and collects the images under their
 * numbers. Most of these functions measure how deep a pixel lies from the nearest edge, pick a
 * material by that depth, shade it with Facing and Gold and store it through ToRgb. The grain
 * comes from Noise and Fbm, which hash lattice coordinates with a seed, so nothing is remembered
 * between calls and pieces drawn apart match when they share seed, period and coordinates. Domes
 * come last in their functions because DrawDome shades what is already there.
 */
#include "tools/skingen/skin_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr float kPi = 3.14159265f;

// Channels use the 0 to 255 scale of QRgb but may leave it while colours are scaled and mixed;
// ToRgb rounds and clamps them at the end.
struct Color {
    float r = 0, g = 0, b = 0;
};

Color operator*(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Color Mix(Color a, Color b, float t) {
    return a * (1 - t) + b * t;
}

QRgb ToRgb(Color c) {
    auto clamp = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    return qRgb(clamp(c.r), clamp(c.g), clamp(c.b));
}

Color FromRgb(QRgb p) {
    return {static_cast<float>(qRed(p)), static_cast<float>(qGreen(p)),
            static_cast<float>(qBlue(p))};
}

// The slope is zero at 0 and at 1, so neighbouring noise cells meet without a crease; 0.25 becomes
// about 0.16.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Lattice hash in [0, 1).
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps around by definition, so negative coordinates and overflowing
    // products still give a repeatable hash.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24 bits exactly, so the largest quotient stays just below 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// In C++ the remainder of a negative number is not positive, hence the second step: -1 with period
// 5 gives -1, then 4. The period must be positive, which Noise ensures with its max.
int Wrap(int v, int period) {
    return ((v % period) + period) % period;
}

// Value noise in pixel space with lattice cells of `cell` pixels, periodic with
// periodX and periodY pixels (multiples of `cell`), so tiles join seamlessly.
float Noise(float x, float y, float cell, int periodX, int periodY, int seed) {
    // The period counted in cells: 80 pixels in cells of 16 make 5, so cell 5 hashes like cell 0.
    // A period that is no multiple of the cell is rounded to the nearest count.
    const int px = std::max(1, static_cast<int>(std::lround(periodX / cell)));
    const int py = std::max(1, static_cast<int>(std::lround(periodY / cell)));
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    auto at = [&](int cx, int cy) { return Hash(Wrap(cx, px), Wrap(cy, py), seed); };
    // Blends the hashes of the four lattice corners around the point, first along x, then along y.
    // The result stays between the smallest and the largest of them.
    const float top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
    const float bottom = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Adds octaves of noise, each with half the cell size and half the strength of the one before, and
// divides by the summed strengths to stay within 0 to 1. Three octaves weigh 1 + 0.5 + 0.25 =
// 1.75. At least one octave must run, so octaves and the first cell have to be 1 or more;
// otherwise the weight is zero.
float Fbm(float x, float y, float cell, int periodX, int periodY, int octaves, int seed) {
    float sum = 0, weight = 0, amplitude = 1;
    // Cells under one pixel would add no usable detail, so the loop may end before all octaves are
    // used.
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum += amplitude * Noise(x, y, cell, periodX, periodY, seed + o * 31);
        weight += amplitude;
        amplitude *= 0.5f;
        cell /= 2;
    }
    return sum / weight;
}

// Gold from deep shadow (0) to a bright highlight (1).
Color Gold(float t) {
    t = Clamp01(t);
    static const Color stops[] = {{46, 26, 6},    {112, 72, 20},   {176, 124, 44},
                                  {222, 176, 84}, {246, 218, 140}, {255, 246, 206}};
    const float f = t * 5;
    // Six stops make five segments. The min keeps t = 1 in the last one, with fraction 1, instead
    // of reading past the table. For t = 0.5, f is 2.5 and the colour lies halfway between stops 2
    // and 3: (199, 150, 64).
    const int i = std::min(4, static_cast<int>(f));
    return Mix(stops[i], stops[i + 1], f - static_cast<float>(i));
}

// Direction towards the light (upper left), for bevels with outward normal (nx, ny).
float Facing(float nx, float ny) {
    // The light vector (-0.6, -0.8) has length 1 and y grows downwards, so a top edge gives 0.8
    // and a left edge 0.6, while bottom and right edges give the same values negated.
    return (-0.6f * nx - 0.8f * ny);
}

// Dark wood with horizontal grain, periodic with (pw, ph): gently wavy growth
// lines over fine fibre streaks and pores.
Color Wood(float x, float y, int pw, int ph, int seed, float tone = 1.0f) {
    const float warp = Fbm(x, y, 40, pw, ph, 2, seed);
    const float wave = 0.12f * std::sin(x / static_cast<float>(pw) * 2 * kPi);
    // Seven whole lines fit the tile's height, and warp and wave repeat with the tile, so the sine
    // below closes at the seams. A fractional count would show a break there.
    const float g = y / static_cast<float>(ph) * 7 + warp * 1.1f + wave;
    // The fourth power narrows the lines: the middle value 0.5 drops to about 0.06 while the peak
    // stays 1.
    const float lines = std::pow(0.5f + 0.5f * std::sin(g * 2 * kPi), 4.0f);
    // Multiplying y by 8 squeezes the noise into horizontal streaks. The vertical period must grow
    // by the same factor, or the tile would no longer join.
    const float fibre = Fbm(x, y * 8, 16, pw, ph * 8, 3, seed + 7);
    const float pores = Noise(x, y * 4, 4, pw, ph * 4, seed + 13);
    const float t = Clamp01(0.18f + 0.55f * fibre + 0.22f * lines + 0.12f * (pores - 0.5f));
    Color dark{24, 13, 6}, mid{58, 33, 15}, light{88, 52, 24};
    Color c = t < 0.55f ? Mix(dark, mid, t / 0.55f) : Mix(mid, light, (t - 0.55f) / 0.45f);
    return c * tone;
}

// Pebbled dark leather, periodic with (pw, ph).
Color Leather(float x, float y, int pw, int ph, int seed, float tone = 1.0f) {
    const float broad = Fbm(x, y, 16, pw, ph, 3, seed);
    // Two samples of one noise, a pixel apart on the diagonal, differ most where the pebbles are
    // steep; that difference becomes the dark crease between them.
    const float pebble = Noise(x, y, 2, pw, ph, seed + 5);
    const float pebble2 = Noise(x + 1, y + 1, 2, pw, ph, seed + 5);
    const float crease = Clamp01(std::abs(pebble - pebble2) * 3);
    Color dark{44, 22, 10}, light{96, 52, 24};
    Color c = Mix(dark, light, 0.25f + 0.6f * broad);
    c = c * (0.92f + 0.16f * pebble - 0.18f * crease);
    return c * tone;
}

// A domed gold stud (or boss) drawn into the image, lit from the upper left.
void DrawDome(QImage& image, float cx, float cy, float radius, float ring = 0) {
    // Scans the whole image and leaves pixels beyond the rim untouched, so parts of a dome outside
    // the image are simply cut off.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float dist = std::sqrt(dx * dx + dy * dy);
            const float outer = radius + ring + 1.2f;
            if (dist > outer)
                continue;
            Color under = FromRgb(image.pixel(x, y));
            // A soft shadow below right of the stud.
            const float sdx = dx - 1.5f, sdy = dy - 1.5f;
            const float sdist = std::sqrt(sdx * sdx + sdy * sdy);
            Color c = under;
            // The factor grows from 0.55 under the stud towards 1 further out, measured from a
            // centre moved 1.5 pixels right and down.
            if (sdist < outer)
                c = c * (0.55f + 0.45f * Clamp01((sdist - radius - ring + 1) / 2.5f));
            if (ring > 0 && dist > radius && dist <= radius + ring) {
                // A flat ring around the dome, bevelled on its outer edge.
                const float u = (dist - radius) / ring;
                const float facing = Facing(dx / dist, dy / dist);
                c = Gold(0.45f + 0.35f * std::cos(u * kPi) * facing + 0.1f);
            }
            if (dist <= radius) {
                const float nx = dx / radius, ny = dy / radius;
                // Height of a unit hemisphere over this point; the max keeps a rounding error at
                // the rim from putting a negative number under the root.
                const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                // This light vector has length 1, so diffuse peaks at 1 where the surface faces
                // it; the sum is then 1.14, which Gold clamps. At the dome's centre diffuse is
                // 0.64 and the highlight is almost nil.
                const float lx = -0.48f, ly = -0.6f, lz = 0.64f;
                const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
                const float spec = std::pow(diffuse, 18.0f);
                c = Gold(0.12f + 0.62f * diffuse + 0.4f * spec);
            }
            // Anti-aliased rim.
            const float edge = radius + ring;
            // Out here neither ring nor dome has painted, so c is still the shadowed ground. It
            // fades into the untouched pixel and is gone one pixel past the edge.
            if (dist > edge)
                c = Mix(c, under, Clamp01(dist - edge));
            image.setPixel(x, y, ToRgb(c));
        }
}

// One pixel of a frame band at depth d (pixels from the outer edge), lit as a
// band whose outward normal is (nx, ny); `leather` is the band's leather there.
Color FrameBand(float d, float nx, float ny, Color leather) {
    // The tests below run from the outer edge inwards and the first match wins, so each relies on
    // those before it. Moving a limit means adjusting its neighbours, and kBandStudDepth if the
    // leather moves.
    const float facing = Facing(nx, ny);
    auto bevel = [&](float start, float width) {
        // The half samples pixel centres, and the cosine turns from the outer slope to the inner
        // one. On a top edge, where facing is 0.8, the 6-pixel bevel from depth 1 runs from about
        // 0.86 down to about 0.21; a bottom edge runs the other way.
        const float u = (d - start + 0.5f) / width;
        const float slope = std::cos(u * kPi);
        return Gold(0.5f + 0.42f * slope * facing + 0.12f * std::sin(u * kPi));
    };
    if (d < 1)
        return Color{26, 14, 5};
    if (d < 7)
        return bevel(1, 6);
    if (d < 9)
        return leather * (0.35f + 0.2f * (d - 7));
    if (d < 11)
        return leather * (0.8f + 0.1f * (d - 9));
    if (d < 12)
        return leather * 0.45f;
    if (d < 13)
        return Gold(0.55f + 0.25f * facing);
    if (d < 35)
        return leather;
    // The sign is opposite to that of the gold line at depth 12, so the two lines read as opposite
    // walls of the leather: 0.75 and 0.34 on a top edge.
    if (d < 36)
        return Gold(0.5f - 0.2f * facing);
    if (d < 37)
        return leather * 0.45f;
    if (d < 40)
        return leather * (0.9f - 0.15f * (d - 37));
    if (d < 41)
        return leather * 0.35f;
    if (d < 47)
        return bevel(41, 6);
    if (d < 48)
        return Color{22, 12, 5};
    // The recess between the frame and the dialog's wood.
    return Mix(Color{18, 10, 4}, Color{34, 19, 9}, Clamp01((d - 48) / 7));
}

// Middle of the leather, which FrameBand lays from depth 13 to 35.
constexpr int kBandStudDepth = 24;

QImage NewImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// A straight frame edge: `length` along, `depth` across; the outer edge lies
// at the side given by the normal.
QImage FrameEdge(int w, int h, float nx, float ny, int seed) {
    QImage image = NewImage(w, h);
    const bool vertical = nx != 0;
    // Length of the tile along the band. The leather repeats with it, so tiles can be laid end to
    // end.
    const int period = vertical ? h : w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float along = vertical ? y : x;
            float d = 0;
            if (nx < 0)
                d = x;
            else if (nx > 0)
                d = w - 1 - x;
            else if (ny < 0)
                d = y;
            else
                d = h - 1 - y;
            // The texture follows the band and not the picture, so equal seeds and periods give
            // the sides the same leather. The 256 is larger than the depth of the bitmaps drawn
            // here, so nothing repeats across the band.
            const Color leather = Leather(along, d, period, 256, seed);
            image.setPixel(x, y, ToRgb(FrameBand(d, nx, ny, leather)));
        }
    // One stud in the middle of each tile, on the band's centre line.
    const float mid = static_cast<float>(period) / 2;
    const float across = kBandStudDepth;
    if (vertical)
        DrawDome(image, nx < 0 ? across : w - across, mid, 3.6f, 1.6f);
    else
        DrawDome(image, mid, ny < 0 ? across : h - across, 3.6f, 1.6f);
    return image;
}

// A frame corner: the two bands meet in a mitre and a boss marks the corner.
// (left, top) say which sides are outer edges.
QImage FrameCorner(int w, int h, bool left, bool top, int seed) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = left ? x : w - 1 - x;
            const float dy = top ? y : h - 1 - y;
            // The nearer outer edge decides the band, which puts the mitre on the diagonal; on a
            // tie the vertical band wins.
            const bool horizontalBand = dy < dx;
            const float d = std::min(dx, dy);
            const float nx = horizontalBand ? 0 : (left ? -1 : 1);
            const float ny = horizontalBand ? (top ? -1 : 1) : 0;
            // Continues the leather of the adjoining FrameEdge tile. In a left corner 53 wide the
            // last column gets -1, which equals 79 with period 80, and the edge tile goes on at 0.
            // A right corner starts at 80, after the edge's 79. The 80 must stay equal to the edge
            // tiles' length.
            const float along = horizontalBand ? x - (left ? w : -80) : y - (top ? h : -80);
            const Color leather = Leather(along, d, 80, 256, seed);
            image.setPixel(x, y, ToRgb(FrameBand(d, nx, ny, leather)));
        }
    const float cx = left ? kBandStudDepth : w - kBandStudDepth;
    const float cy = top ? kBandStudDepth : h - kBandStudDepth;
    // Radius and ring make 9.5, which fits the 11 pixels of leather on either side of the centre
    // line.
    DrawDome(image, cx, cy, 6.5f, 3.0f);
    return image;
}

// The lug that sticks out at each outer corner of a dialog: a small gold plate
// with a rivet, the same at the top and at the bottom.
QImage CornerLug(int w, int h) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dl = x, dr = w - 1 - x, dt = y, db = h - 1 - y;
            const float d = std::min({dl, dr, dt, db});
            float nx = 0, ny = 0;
            // Equality is exact here because min returns one of its arguments unchanged. On the
            // diagonals the first matching test wins, so left and right come before top and
            // bottom.
            if (d == dl)
                nx = -1;
            else if (d == dr)
                nx = 1;
            else if (d == dt)
                ny = -1;
            else
                ny = 1;
            // In the plate's inner part the comparison y % 6 == 0 counts as 1 or 0 and darkens
            // every sixth row by 0.1.
            Color c;
            if (d < 1)
                c = Color{30, 16, 6};
            else if (d < 4)
                c = Gold(0.5f + 0.4f * Facing(nx, ny) * std::cos((d - 1) / 3 * kPi));
            else
                c = Gold(0.42f + 0.12f * Noise(x, y * 4, 2, w, h * 4, 9) - 0.1f * (y % 6 == 0));
            image.setPixel(x, y, ToRgb(c));
        }
    DrawDome(image, w / 2.0f, h / 2.0f, 3.2f, 1.0f);
    return image;
}

// Parchment, periodic with (pw, ph).
Color Parchment(float x, float y, int pw, int ph, int seed) {
    const float blotch = Fbm(x, y, 24, pw, ph, 4, seed);
    const float fibre = Noise(x, y * 3, 3, pw, ph * 3, seed + 3);
    Color light{240, 222, 178}, dark{204, 176, 122};
    // The weight runs from 0.15 to below 0.9, so neither pure colour appears and some mottling is
    // left.
    return Mix(light, dark, 0.15f + 0.6f * blotch + 0.15f * fibre);
}

// The caption plate: a gold-framed parchment cartouche across the top frame
// band. `endShape(x)` gives how far the plaque's side is cut in at a row; the
// plate's rows 4.. lie over the top band (row 0 is one pixel below the frame's
// outer edge region).
constexpr float kPlateTop = 6, kPlateBottom = 43;

QImage CaptionPlate(int w, int h, int kind, int seed) {
    // kind: 0 left end, 1 middle tile, 2 right end.
    QImage image = NewImage(w, h);
    const float centre = (kPlateTop + kPlateBottom) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float bandDepth = y - 4.0f;
            Color band = bandDepth < 0 ? Color{26, 14, 5}
                                       : FrameBand(bandDepth, 0, -1,
                                                   Leather(x, bandDepth, 80, 256, seed + 1));
            // Distance into the plaque from its nearest side.
            float dTop = y - kPlateTop, dBottom = kPlateBottom - y;
            // Stays huge for the middle tile: top or bottom is then always nearer, and the plaque
            // runs on through both sides of the tile.
            float dSide = 1e9f;
            float sideNx = 0, sideNy = 0;
            const float slant = 0.55f;
            // Makes the ends pointed: the cut grows by 0.55 pixels for each row away from the
            // centre. Near the centre the side lies about 6 pixels in, at row 6 it lies 6 + 18 *
            // 0.55 = 15.9 pixels in.
            const float offset = std::abs(y + 0.5f - centre) * slant;
            if (kind == 0) {
                // The 0.87 turns the horizontal distance to the slanted side into the
                // perpendicular one, and 0.87 with 0.48 is that side's normal. Both follow from
                // the slant (0.55 * 0.87 is about 0.48), so change the three together.
                dSide = (x - (6 + offset)) * 0.87f;
                sideNx = -0.87f;
                sideNy = y < centre ? -0.48f : 0.48f;
            } else if (kind == 2) {
                dSide = ((w - 1 - 6 - offset) - x) * 0.87f;
                sideNx = 0.87f;
                sideNy = y < centre ? -0.48f : 0.48f;
            }
            float d = std::min({dTop, dBottom, dSide});
            float nx = 0, ny = 0;
            if (d == dTop)
                ny = -1;
            else if (d == dBottom)
                ny = 1;
            else {
                nx = sideNx;
                ny = sideNy;
            }
            Color c;
            if (d < -3)
                c = band;
            else if (d < 0)
                c = band * (0.45f + 0.18f * (d + 3)); // drop shadow of the plaque
            else if (d < 1)
                c = Color{36, 20, 6};
            else if (d < 5)
                c = Gold(0.52f + 0.42f * Facing(nx, ny) * std::cos((d - 1) / 4 * kPi) +
                         0.1f * std::sin((d - 1) / 4 * kPi));
            else if (d < 6)
                c = Color{92, 58, 24};
            else {
                // The shift lets the right end show another part of the parchment than the left
                // end.
                c = Parchment(x + (kind == 2 ? 17 : 0), y, 80, 64, seed);
                // Darkens the parchment along its border: the factor is 0.72 at depth 6 and about
                // 0.96 five pixels further in.
                c = c * (1 - 0.28f * std::exp(-(d - 6) / 2.5f));
            }
            image.setPixel(x, y, ToRgb(c));
        }
    // The stud sits 2.5 pixels inside the point of the plaque; the middle tile has no point and
    // gets none.
    if (kind != 1)
        DrawDome(image, kind == 0 ? 6 + 2.5f : w - 1 - 6 - 2.5f, centre, 3.0f, 1.2f);
    return image;
}

// A small finial above the plate's corner; its rows 0-4 lie outside the
// window's shape.
QImage PlateTip(int w, int h) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Depth 0 lies at row 4, as in CaptionPlate, so the gold starts at the same row in
            // both. At the heights drawn here the depth stays below 4, so the leather colour
            // passed on is not reached.
            const float d = y - 4.0f;
            image.setPixel(
                x, y, ToRgb(d < 0 ? Color{26, 14, 5} : FrameBand(d, 0, -1, Color{70, 38, 18})));
        }
    return image;
}

enum class Look { Normal, Hot, Disabled };

// A button face part: the plate, bevelled on the sides that `left`, `right`
// say, its top and bottom always.
QImage ButtonFace(int w, int h, bool left, bool right, Look look, int seed) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A side without a bevel is put out of reach, so the nearest edge is then top, bottom
            // or the other side and the face can continue into its neighbour.
            const float dl = left ? x : 1e9f, dr = right ? w - 1 - x : 1e9f;
            const float dt = y, db = h - 1 - y;
            const float d = std::min({dl, dr, dt, db});
            float nx = 0, ny = 0;
            if (d == dt)
                ny = -1;
            else if (d == db)
                ny = 1;
            else if (d == dl)
                nx = -1;
            else
                nx = 1;
            // Runs from 0 in the top row to 1 in the bottom row; h must be greater than 1.
            const float v = static_cast<float>(y) / (h - 1);
            // The periods 72 and 24 are the widths 71 and 21 raised to a multiple of the 4-pixel
            // cell. Stretching y by 8 turns the noise into brushed horizontal streaks.
            const float brush = Noise(x, y * 8, 4, w == 71 ? 72 : 24, h * 8, seed);
            Color c;
            if (d < 1) {
                c = Color{34, 20, 8};
            } else if (d < 4) {
                c = Gold(0.55f + 0.4f * Facing(nx, ny) * std::cos((d - 1) / 3 * kPi));
            } else if (d < 5) {
                c = Gold(0.3f);
            } else {
                // A convex plate: bright towards the top, a warm glow band in the middle.
                float t = 0.78f - 0.38f * v + 0.08f * (brush - 0.5f);
                t += 0.06f * std::exp(-std::pow((v - 0.28f) / 0.12f, 2.0f));
                // Lifts the whole plate by 0.1 and its middle by up to 0.16: halfway down, before
                // the brush noise, t goes from about 0.59 to about 0.75.
                if (look == Look::Hot)
                    t += 0.1f + 0.06f * std::exp(-std::pow((v - 0.5f) / 0.3f, 2.0f));
                c = Gold(t);
            }
            // Runs after the shading, so outline and bevel lose their colour too. The last mix
            // with a light grey lowers the contrast: pure black would end near (53, 51, 48).
            if (look == Look::Disabled) {
                const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                c = Mix(Color{grey, grey, grey}, Color{grey * 1.02f, grey * 0.97f, grey * 0.9f},
                        0.5f);
                c = Mix(c, Color{150, 146, 138}, 0.35f);
            }
            image.setPixel(x, y, ToRgb(c));
        }
    return image;
}

// An 8 x 8 gold cap over a button's corner.
QImage ButtonCorner(int w, int h) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The casts are needed because min over a list wants a single type, and the
            // coordinates are integers.
            const float d =
                std::min({static_cast<float>(x), static_cast<float>(y),
                          static_cast<float>(w - 1 - x), static_cast<float>(h - 1 - y)});
            image.setPixel(x, y, ToRgb(d < 1 ? Color{30, 16, 6} : Gold(0.45f)));
        }
    DrawDome(image, w / 2.0f, h / 2.0f, 2.6f, 0.6f);
    return image;
}

// The row of a list or tree; `highlight` gives the glowing selection bar.
Color RowBody(float x, float y, int period, bool highlight, int seed) {
    // Rows are taken to be 16 pixels high: the shading and the edge lines at rows 0 and 15 depend
    // on it, so another bitmap height needs changes here.
    const float v = (y + 0.5f) / 16.0f;
    const float grain = Noise(x, y * 4, 7, period, 64, seed);
    if (highlight) {
        if (y < 1)
            return Gold(0.62f);
        if (y >= 15)
            return Gold(0.3f);
        // Bell curve around the middle of the row: 1 at the centre, about 0.2 in row 1.
        const float glow = std::exp(-std::pow((v - 0.5f) / 0.32f, 2.0f));
        Color edge{96, 26, 8}, core{186, 70, 18};
        return Mix(edge, core, glow) * (0.94f + 0.1f * grain);
    }
    if (y < 1)
        return Color{14, 8, 3};
    if (y >= 15)
        return Color{88, 58, 28};
    Color top{60, 36, 18}, bottom{38, 22, 10};
    return Mix(top, bottom, v) * (0.9f + 0.18f * grain);
}

QImage RowTile(int w, int h, bool highlight, int seed) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ToRgb(RowBody(x, y, w, highlight, seed)));
    return image;
}

// The end of a row: a gold edge, and for the selection bar a chevron that
// points into the row.
QImage RowCap(int w, int h, bool left, bool highlight, int seed) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = left ? x : w - 1 - x; // distance from the row's end
            // Taking the distance from the end instead of x makes the right cap's body a mirror of
            // the left one's. The 161 is the width of the RowTile bitmaps, 23 cells of 7 pixels.
            Color c = RowBody(d, y, 161, highlight, seed);
            if (d < 1)
                c = Color{20, 10, 4};
            else if (d < 3)
                c = Gold(0.45f + 0.3f * (left ? 1 : -1) * std::cos((d - 1) / 2 * kPi) -
                         0.15f * std::abs(y - 7.5f) / 7.5f);
            else if (highlight) {
                // Chevron: its tip points inwards.
                const float cy = 7.5f;
                const float tipX = 15, baseX = 6;
                // Half height of the chevron at this distance: 6.5 at its base, 3.25 halfway, 0 at
                // the tip. The tip at 15 must lie inside the cap, which is 20 wide for the
                // selection bar.
                const float half = (tipX - d) / (tipX - baseX) * 6.5f;
                const float dyc = std::abs(y - cy);
                if (d >= baseX && d <= tipX && dyc <= half) {
                    const float inner = half - dyc;
                    c = inner < 1.2f ? Gold(0.3f) : Gold(0.62f + 0.25f * (y < cy ? 1 : -0.5f));
                }
            }
            image.setPixel(x, y, ToRgb(c));
        }
    return image;
}

// A gold button of the scroll bar with a dark arrow.
QImage ScrollArrow(int w, int h, bool up) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dl = x, dr = w - 1 - x, dt = y, db = h - 1 - y;
            const float d = std::min({dl, dr, dt, db});
            float nx = 0, ny = 0;
            if (d == dt)
                ny = -1;
            else if (d == db)
                ny = 1;
            else if (d == dl)
                nx = -1;
            else
                nx = 1;
            Color c;
            if (d < 1)
                c = Color{26, 14, 5};
            else if (d < 4)
                c = Gold(0.52f + 0.42f * Facing(nx, ny) * std::cos((d - 1) / 3 * kPi));
            else
                c = Gold(0.72f - 0.3f * y / h);
            // The arrow, with an engraved edge.
            const float cx = w / 2.0f;
            // Mirrors the arrow's rows for the down button. The plate's shading above uses y
            // itself, so both buttons are lit from the same side.
            const float ay = up ? y : h - 1 - y;
            const float top = 8, bottom = 17;
            // Grows from 0 at the tip to 6.5 at the base. In the tip row of a 26-pixel button the
            // two middle pixels are 0.5 off centre, so they get the light edge and not the dark
            // arrow.
            const float half = (ay - top) / (bottom - top) * 6.5f;
            const float dx = std::abs(x + 0.5f - cx);
            if (ay >= top && ay <= bottom && dx <= half + 1)
                c = dx <= half ? Color{58, 30, 10} : Gold(0.85f);
            image.setPixel(x, y, ToRgb(c));
        }
    return image;
}

QImage ScrollThumb(int w, int h) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dl = x, dr = w - 1 - x, dt = y, db = h - 1 - y;
            const float d = std::min({dl, dr, dt, db});
            float nx = 0, ny = 0;
            if (d == dt)
                ny = -1;
            else if (d == db)
                ny = 1;
            else if (d == dl)
                nx = -1;
            else
                nx = 1;
            Color c;
            if (d < 1)
                c = Color{26, 14, 5};
            else if (d < 5)
                c = Gold(0.5f + 0.45f * Facing(nx, ny) * std::cos((d - 1) / 4 * kPi));
            else {
                c = Gold(0.62f - 0.2f * y / h);
                // Grip grooves.
                const int gy = y - h / 2;
                // Three dark rows, each followed by a bright one below, look engraved. With h = 23
                // the dark rows are 7, 11 and 15. They have to stay inside the bevel, which takes
                // 5 pixels on each side.
                if (x >= 8 && x < w - 8 && (gy == -4 || gy == 0 || gy == 4))
                    c = Gold(0.22f);
                if (x >= 8 && x < w - 8 && (gy == -3 || gy == 1 || gy == 5))
                    c = Gold(0.9f);
            }
            image.setPixel(x, y, ToRgb(c));
        }
    return image;
}

QImage ScrollTrack(int w, int h, int seed) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c;
            if (x < 1 || x >= w - 1)
                c = Color{24, 12, 4};
            else if (x < 3)
                c = Gold(0.7f - 0.15f * (x - 1));
            else if (x >= w - 3)
                c = Gold(0.35f);
            else {
                // 0 on the centre line and nearly 1 at the sides, so the groove is darkest in the
                // middle. The noise repeats after h rows, 9 cells for a height of 36, which lets
                // the track be stacked.
                const float v = std::abs(x - (w - 1) / 2.0f) / (w / 2.0f);
                c = Mix(Color{14, 8, 3}, Color{40, 22, 10}, v) *
                    (0.85f + 0.3f * Noise(x, y, 4, 16, h, seed));
            }
            image.setPixel(x, y, ToRgb(c));
        }
    return image;
}

// The ornament between parts of a dialog: a gold rule in a dark inlay with a
// diamond in the middle and studs beside it.
QImage Separator(int w, int h, int seed) {
    QImage image = NewImage(w, h);
    // For 292 x 19 this gives 146 and 9, so row 9 is the exact middle. What follows is painted in
    // layers, and a later layer covers the earlier ones.
    const float cx = w / 2.0f, cy = (h - 1) / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = Wood(x, y, 80, 80, seed, 0.8f);
            const float dy = std::abs(y - cy);
            // The dark inlay channel.
            if (dy <= 3.5f && x >= 4 && x < w - 4)
                c = c * 0.45f;
            // The rule, brighter towards the middle.
            const float fade = 1 - std::abs(x - cx) / cx;
            if (x >= 6 && x < w - 6) {
                // The rule itself is the middle row; the row above it gets a weaker gold mixed
                // into the wood.
                if (dy < 0.6f)
                    c = Gold(0.4f + 0.5f * fade);
                else if (dy < 1.6f && y < cy)
                    c = Mix(c, Gold(0.25f + 0.2f * fade), 0.6f);
            }
            // The diamond.
            const float dd = std::abs(x + 0.5f - cx) / 1.5f + std::abs(y + 0.5f - (cy + 0.5f));
            // Adding the two distances gives a diamond, and dividing x by 1.5 makes it wider than
            // high: 12.75 pixels to each side, 8.5 up and down.
            if (dd <= 8.5f) {
                // Each quarter is a flat facet with its own brightness: 0.99 upper left, 0.57
                // upper right, 0.43 lower left, 0.01 lower right. The red core has no facets and
                // darkens outwards.
                const float sx = x + 0.5f < cx ? -1 : 1, sy = y + 0.5f < cy + 0.5f ? -1 : 1;
                c = dd > 7.5f   ? Color{30, 16, 6}
                    : dd < 3.5f ? Color{150, 30, 20} * (1.1f - 0.12f * dd)
                                : Gold(0.5f + 0.35f * Facing(sx, sy));
            }
            // End terminals.
            if ((x >= 2 && x < 6) || (x >= w - 6 && x < w - 2))
                if (dy <= 3.5f)
                    c = Gold(0.45f + 0.3f * (y < cy ? 1 : -1));
            image.setPixel(x, y, ToRgb(c));
        }
    for (float offset : {-40.0f, 40.0f})
        DrawDome(image, cx + offset, cy + 0.5f, 2.4f, 0.8f);
    return image;
}

QImage WoodTile(int w, int h, int seed, float tone) {
    // The tile's own size serves as the period, so copies of it join on all sides.
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ToRgb(Wood(x, y, w, h, seed, tone)));
    return image;
}

// The coarsest grain cell is 16 pixels, so sizes that are multiples of 16, such as 80 and 64,
// repeat without a seam.
QImage LeatherTile(int w, int h, int seed, float tone) {
    QImage image = NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ToRgb(Leather(x, y, w, h, seed, tone)));
    return image;
}

} // namespace

// Draws everything anew on each call, and equal code gives equal pictures. The numbers are the
// keys under which the caller finds the bitmaps, so they must not be reassigned when a drawing
// changes.
std::map<int, QImage> DrawSkinBitmaps() {
    std::map<int, QImage> b;
    // Dialog background, frame and caption plate.
    b[188] = WoodTile(80, 80, 11, 1.0f);
    // Edges and corners share seed 21, without which the leather would break where they meet.
    // Their sizes belong together too: the sides are 53 wide, the top 56 high and the bottom 55,
    // and the corners take the same measures.
    b[325] = FrameEdge(53, 80, -1, 0, 21);
    b[317] = FrameEdge(53, 80, 1, 0, 21);
    b[328] = FrameEdge(80, 56, 0, -1, 21);
    b[307] = FrameEdge(80, 55, 0, 1, 21);
    b[310] = FrameCorner(53, 56, true, true, 21);
    b[319] = FrameCorner(53, 56, false, true, 21);
    b[309] = FrameCorner(53, 55, true, false, 21);
    b[318] = FrameCorner(53, 55, false, false, 21);
    b[308] = CornerLug(14, 29);
    b[326] = CornerLug(14, 28);
    // The three parts share height and seed so that frame lines and gold rim continue from one to
    // the next.
    b[320] = CaptionPlate(47, 60, 0, 31);
    b[322] = CaptionPlate(80, 60, 1, 31);
    b[323] = CaptionPlate(40, 60, 2, 31);
    b[321] = PlateTip(6, 7);
    b[324] = PlateTip(9, 8);
    b[330] = WoodTile(80, 80, 12, 0.8f);
    b[306] = LeatherTile(80, 80, 13, 1.0f);
    // Buttons.
    b[300] = ButtonFace(21, 41, true, false, Look::Normal, 41);
    // The middle part has no side bevels; they belong to the ends. Seed 41 in all three looks
    // keeps the brushed pattern in place when a button changes its look.
    b[302] = ButtonFace(71, 41, false, false, Look::Normal, 41);
    b[304] = ButtonFace(21, 41, false, true, Look::Normal, 41);
    b[312] = ButtonFace(21, 41, true, false, Look::Hot, 41);
    b[311] = ButtonFace(71, 41, false, false, Look::Hot, 41);
    b[313] = ButtonFace(21, 41, false, true, Look::Hot, 41);
    b[316] = ButtonFace(21, 41, true, false, Look::Disabled, 41);
    b[315] = ButtonFace(71, 41, false, false, Look::Disabled, 41);
    b[314] = ButtonFace(21, 41, false, true, Look::Disabled, 41);
    b[301] = ButtonCorner(8, 8);
    b[305] = ButtonCorner(8, 8);
    b[299] = ButtonCorner(8, 8);
    b[303] = ButtonCorner(8, 8);
    // Rows of trees and lists.
    b[343] = RowTile(161, 16, true, 51);
    // Each cap takes the seed of its own row tile, 51 for the selection bar and 52 for plain rows.
    b[348] = RowCap(20, 16, true, true, 51);
    b[347] = RowCap(20, 16, false, true, 51);
    b[351] = RowTile(161, 16, false, 52);
    b[350] = RowCap(6, 16, true, false, 52);
    b[349] = RowCap(6, 16, false, false, 52);
    // Scroll bar.
    b[335] = ScrollArrow(26, 26, true);
    b[337] = ScrollArrow(26, 26, false);
    b[344] = ScrollThumb(26, 23);
    b[340] = ScrollTrack(15, 36, 61);
    // Separator and texture.
    b[334] = Separator(292, 19, 11);
    b[355] = LeatherTile(64, 64, 71, 1.0f);
    return b;
}
