#include "editor/skin/skin_resources.h"

#include "platform/cp1251.h"

#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

// The resource file is compiled into a static library; its registration is
// pulled in explicitly, from the global namespace as Qt's macro requires.
static void InitSkinResources() {
    Q_INIT_RESOURCE(skin);
}

namespace plotwright::skin {

QString ToQt(const std::string& text) {
    return QString::fromStdString(platform::Cp1251ToUtf8(text));
}

std::string FromQt(const QString& text) {
    return platform::Utf8ToCp1251(text.toStdString());
}

namespace {

struct GdiState {
    SharedGdi gdi;
    bool sharedCreated = false;
    bool itemFontsCreated = false;
};

GdiState& State() {
    static GdiState state;
    return state;
}

struct FaceTwin {
    const char* face;
    const char* twin; // the face of the same metrics
};
constexpr FaceTwin kFaceTwins[] = {{"Times New Roman", "Liberation Serif"},
                                   {"Arial", "Liberation Sans"}};

// The face where it is installed, else its twin where that is, else the face.
// Named by a face it does not have, Qt would first have fontconfig sort every
// font into a list of fallbacks, at each font's first use.
QString InstalledFace(const char* face) {
    static const QStringList installed = QFontDatabase::families();
    const auto isInstalled = [](const char* name) {
        return installed.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    if (!isInstalled(face))
        for (const FaceTwin& pair : kFaceTwins)
            if (std::strcmp(face, pair.face) == 0 && isInstalled(pair.twin))
                return QString::fromLatin1(pair.twin);
    return QString::fromLatin1(face);
}

QFont MakeFont(const char* face, int pixelHeight, int weight) {
    QFont font(InstalledFace(face));
    font.setPixelSize(pixelHeight);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setStyleHint(face[0] == 'T' ? QFont::Serif : QFont::SansSerif);
    // Glyphs snapped to whole pixels: stems show in the text's own colour.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QPen SolidPen(QColor color) {
    QPen pen(color);
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

std::map<int, QImage>& BitmapCache() {
    static std::map<int, QImage> cache;
    return cache;
}

} // namespace

void CreateSharedGdi() {
    GdiState& s = State();
    if (s.sharedCreated)
        return;
    s.gdi.captionFont = MakeFont("Times New Roman", 14, 400);
    s.gdi.captionFontBold = MakeFont("Times New Roman", 14, 700);
    s.gdi.treePen1 = SolidPen(QColor(99, 64, 24));
    s.gdi.treePen2 = SolidPen(QColor(99, 64, 24));
    s.gdi.listPen = SolidPen(QColor(100, 70, 40));
    s.gdi.whitePen = SolidPen(Qt::white);
    s.gdi.blackBrush = QBrush(Qt::black);
    s.gdi.hollowBrush = QBrush(Qt::NoBrush);
    s.sharedCreated = true;
}

void CreateItemFonts() {
    GdiState& s = State();
    if (s.itemFontsCreated)
        return;
    s.gdi.itemFont = MakeFont("Arial", 11, 400);
    s.gdi.itemFontBold = MakeFont("Arial", 11, 700);
    s.itemFontsCreated = true;
}

const SharedGdi& Gdi() {
    CreateSharedGdi();
    CreateItemFonts();
    return State().gdi;
}

QImage ReadPlainBitmap(QByteArrayView bytes) {
    constexpr qsizetype kHeaders = 14 + 40; // file header, information header
    if (bytes.size() < kHeaders || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const auto u16 = [data](int at) { return qFromLittleEndian<quint16>(data + at); };
    const auto u32 = [data](int at) { return qFromLittleEndian<quint32>(data + at); };
    const qint64 width = static_cast<qint32>(u32(18));
    const qint64 height = static_cast<qint32>(u32(22));
    if (u32(14) != 40 || u16(26) != 1 || u16(28) != 24 || u32(30) != 0 || width <= 0 ||
        height == 0 || width > 0x8000 || height < -0x8000 || height > 0x8000)
        return {};
    const qint64 rows = height < 0 ? -height : height;
    const qint64 stride = (width * 3 + 3) / 4 * 4;
    const qint64 pixels = u32(10);
    if (pixels < kHeaders || pixels + stride * rows > bytes.size())
        return {};
    // Each row holds blue, green and red; the rows run bottom-up unless the
    // height is negative. Copied here, as Qt's conversions from three bytes a
    // pixel in this order take several times as long.
    QImage image(static_cast<int>(width), static_cast<int>(rows), QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        const uchar* in = data + pixels + stride * (height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

bool LoadSkinBitmap(QImage& bitmap, int id) {
    InitSkinResources();
    const QString path = QStringLiteral(":/skin/%1.bmp").arg(id);
    // The skin's bitmaps are stored as they are (see the resource's build
    // options) in the plain form tools/skingen writes: read straight from the
    // program's bytes. Anything else goes to Qt's reader, as a bitmap, without
    // asking every image format plugin whether it knows the contents.
    const QResource resource(path);
    QImage image;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        image = ReadPlainBitmap(
            QByteArrayView(reinterpret_cast<const char*>(resource.data()), resource.size()));
    if (image.isNull()) {
        QImageReader reader(path, "BMP");
        reader.setAutoDetectImageFormat(false);
        image = reader.read().convertToFormat(QImage::Format_RGB32);
    }
    bitmap = image;
    return !image.isNull();
}

const QImage& SkinBitmap(int id) {
    static const QImage empty;
    auto& cache = BitmapCache();
    auto at = cache.find(id);
    return at == cache.end() ? empty : at->second;
}

bool LoadBitmapSet(std::initializer_list<int> ids) {
    bool all = true;
    for (int id : ids) {
        QImage image;
        all = LoadSkinBitmap(image, id) && all;
        BitmapCache()[id] = image;
    }
    return all;
}

void DrawBitmap(QPainter& dc, const QImage& bitmap, int x, int y) {
    if (!bitmap.isNull())
        dc.drawImage(x, y, bitmap);
}

void DrawBitmapInRect(QPainter& dc, const QImage& bitmap, const QRect& rect) {
    if (bitmap.isNull() || rect.isEmpty())
        return;
    const QRect source = QRect(0, 0, rect.width(), rect.height()) & bitmap.rect();
    dc.drawImage(rect.topLeft(), bitmap, source);
}

void TileBitmap(QPainter& dc, const QImage& bitmap, const QRect& rect) {
    if (bitmap.isNull() || rect.isEmpty())
        return;
    // A texture fill whose tiles start at the rectangle's corner: the tiles
    // go straight to the target, without a picture of the whole rectangle.
    // Qt hands a fill of more than 95 spans to its thread pool, whose threads
    // cost more to start than such a fill takes here: it goes in bands of 64
    // rows. Under a widget's clip a row is a span for each piece of the clip,
    // so a band there may still go to the pool.
    constexpr int kBandRows = 64;
    const QBrush tiles(bitmap);
    const QPointF origin = dc.brushOrigin();
    dc.setBrushOrigin(rect.topLeft());
    for (int top = rect.top(); top <= rect.bottom(); top += kBandRows)
        dc.fillRect(
            QRect(rect.left(), top, rect.width(), std::min(kBandRows, rect.bottom() + 1 - top)),
            tiles);
    dc.setBrushOrigin(origin);
}

QList<QRgb> HalftonePalette() {
    QList<QRgb> palette;
    palette.reserve(256);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(qRgb(r * 51, g * 51, b * 51));
    // Greys between the cube's own grey levels.
    for (int i = 0; palette.size() < 256; ++i) {
        const int v = (i + 1) * 255 / 41;
        palette.push_back(qRgb(v, v, v));
    }
    return palette;
}

QList<QRgb> PaletteFromBitmap(const QImage& bitmap) {
    const int colours = bitmap.colorCount() > 0 ? bitmap.colorCount()
                        : bitmap.depth() >= 31  ? 1 << 24
                                                : 1 << bitmap.depth();
    if (colours > 256 || bitmap.colorTable().isEmpty())
        return HalftonePalette();
    return bitmap.colorTable();
}

void PaletteFromBitmap(const QImage& bitmap, QList<QRgb>& palette) {
    palette = PaletteFromBitmap(bitmap);
}

void FillTextureRgb(unsigned char* buffer, int width, int height, int x0, int y0) {
    constexpr int kSize = 64;
    // Read once and kept for the rest of the run.
    static const std::vector<unsigned char> texture = [] {
        std::vector<unsigned char> bytes;
        QImage image;
        if (!LoadSkinBitmap(image, 355) || image.width() < kSize || image.height() < kSize)
            return bytes;
        bytes.resize(kSize * kSize * 3);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const QRgb p = image.pixel(x, y);
                unsigned char* out = &bytes[static_cast<size_t>((y * kSize + x) * 3)];
                out[0] = static_cast<unsigned char>(qBlue(p));
                out[1] = static_cast<unsigned char>(qGreen(p));
                out[2] = static_cast<unsigned char>(qRed(p));
            }
        return bytes;
    }();
    if (texture.empty() || !buffer || width <= 0 || height <= 0)
        return;
    auto wrap = [](long long v) { return static_cast<int>(((v % kSize) + kSize) % kSize); };
    for (int i = 0; i < height; ++i) {
        const int ty = wrap(static_cast<long long>(y0) + i);
        unsigned char* row = buffer + static_cast<size_t>(i) * static_cast<size_t>(width) * 3;
        for (int j = 0; j < width; ++j) {
            const int tx = wrap(static_cast<long long>(x0) + j);
            const unsigned char* in = &texture[static_cast<size_t>((ty * kSize + tx) * 3)];
            row[j * 3 + 0] = in[0];
            row[j * 3 + 1] = in[1];
            row[j * 3 + 2] = in[2];
        }
    }
}

} // namespace plotwright::skin
