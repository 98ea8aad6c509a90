#pragma once
// The skin's shared resources: the bitmaps compiled into the program (looked up
// by number), the fonts, pens and brushes every skinned window uses, and the
// drawing helpers. All copies are plain source copies; nothing is drawn
// transparently. A bitmap that cannot be loaded stays empty: drawing it draws
// nothing and its sizes are 0.

#include "editor/skin/nation_colors.h"

#include <QBrush>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <string>

class QPainter;

namespace plotwright::skin {

// Windows-1251 text at the Qt boundary.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

inline QColor ToQColor(RgbColor c) {
    return QColor(c.r, c.g, c.b);
}

// A rectangle given by its left, top, right and bottom edges, right and bottom
// exclusive.
inline QRect Ltrb(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// The fonts, pens and brushes shared by all skinned windows.
struct SharedGdi {
    // A face that is not installed is its metric twin where that is
    // (Liberation Serif, Liberation Sans).
    QFont captionFont;     // "Times New Roman", 14 px, normal
    QFont captionFontBold; // "Times New Roman", 14 px, bold: buttons, caption plates, captions
    QFont itemFont;        // "Arial", 11 px, normal: list and tree items, edits, command preview
    QFont itemFontBold;    // "Arial", 11 px, bold: tree items marked bold
    QPen treePen1;         // RGB(99,64,24): tree boxes
    QPen treePen2;         // RGB(99,64,24): tree connector lines
    QPen listPen;          // RGB(100,70,40): list separator lines
    QPen whitePen;
    QBrush blackBrush;
    QBrush hollowBrush;
};

// Creates the caption fonts, pens and brushes (the main window calls it once).
void CreateSharedGdi();
// Creates the item fonts (the first tree control does).
void CreateItemFonts();
// The shared objects; whatever has not been created yet is created on first use.
const SharedGdi& Gdi();

// Loads bitmap resource `id` into `bitmap`; false (and `bitmap` empty) when
// there is no such resource.
bool LoadSkinBitmap(QImage& bitmap, int id);
// The pixels of a bitmap file in the skin's own form (24 bits a pixel,
// uncompressed, a 40-byte information header), as RGB32; an empty image for
// any other form, or when the file is cut short.
QImage ReadPlainBitmap(QByteArrayView bytes);

// The skin bitmap `id` from the process-wide cache (empty until its set is
// loaded, or when it cannot be loaded).
const QImage& SkinBitmap(int id);
// Loads a set of bitmaps into the cache; true when all of them loaded.
bool LoadBitmapSet(std::initializer_list<int> ids);
inline int BitmapWidth(int id) {
    return SkinBitmap(id).width();
}
inline int BitmapHeight(int id) {
    return SkinBitmap(id).height();
}

// Copies the whole bitmap to (x, y).
void DrawBitmap(QPainter& dc, const QImage& bitmap, int x, int y);
// Copies the part of the bitmap that starts at its top-left corner and has the
// rectangle's size to the rectangle.
void DrawBitmapInRect(QPainter& dc, const QImage& bitmap, const QRect& rect);
// Fills the rectangle with copies of the bitmap from its top-left corner,
// cutting the last column and row. The bitmap is taken as opaque.
void TileBitmap(QPainter& dc, const QImage& bitmap, const QRect& rect);

// The palette that suits a bitmap: its colour table when it has at most 256
// colours, else a half-tone palette of 256 colours.
QList<QRgb> PaletteFromBitmap(const QImage& bitmap);
void PaletteFromBitmap(const QImage& bitmap, QList<QRgb>& palette);
// The half-tone palette: a 6 x 6 x 6 colour cube followed by 40 greys.
QList<QRgb> HalftonePalette();

// Fills `buffer` with width x height pixels of three bytes each (blue, green,
// red), rows top-down, from texture bitmap 355 with wrap-around: pixel (i, j)
// is texture pixel ((y0 + i) mod 64, (x0 + j) mod 64), the modulo taken
// non-negative so offsets may be negative. Without the texture the buffer is
// left as it is.
void FillTextureRgb(unsigned char* buffer, int width, int height, int x0, int y0);

} // namespace plotwright::skin
