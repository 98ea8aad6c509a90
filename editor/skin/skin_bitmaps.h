#pragma once
// The numbers of the skin bitmaps and the sets in which the skinned classes
// load them. Each set is loaded once per process, by the first construction of
// a class that draws with it.

#include <initializer_list>
#include <thread>

namespace plotwright::skin {

namespace skinbmp {
// Dialogs: background tile, frame and caption plate.
inline constexpr int kBackground = 188;
inline constexpr int kEdgeLeft = 325, kEdgeRight = 317, kEdgeTop = 328, kEdgeBottom = 307;
inline constexpr int kCornerTopLeft = 310, kCornerTopRight = 319;
inline constexpr int kCornerBottomLeft = 309, kCornerBottomRight = 318;
inline constexpr int kOuterLeft = 308, kOuterRight = 326;
inline constexpr int kPlateLeft = 320, kPlateMiddle = 322, kPlateRight = 323;
inline constexpr int kPlateTipLeft = 321, kPlateTipRight = 324;
inline constexpr int kDialogSpare = 330;
// Buttons: faces (left end, middle tile, right end) and corners.
inline constexpr int kFaceNormalLeft = 300, kFaceNormalMiddle = 302, kFaceNormalRight = 304;
inline constexpr int kFaceHotLeft = 312, kFaceHotMiddle = 311, kFaceHotRight = 313;
inline constexpr int kFaceDisabledLeft = 316, kFaceDisabledMiddle = 315, kFaceDisabledRight = 314;
inline constexpr int kButtonTopLeft = 301, kButtonTopRight = 305;
inline constexpr int kButtonBottomLeft = 299, kButtonBottomRight = 303;
// Rows of trees and lists.
inline constexpr int kHighlightTile = 343, kHighlightLeft = 348, kHighlightRight = 347;
inline constexpr int kRowTile = 351, kRowLeft = 350, kRowRight = 349;
// Scroll bar.
inline constexpr int kArrowUp = 335, kArrowDown = 337, kThumb = 344, kTrack = 340;
inline constexpr int kSeparator = 334;
inline constexpr int kTexture = 355;
inline constexpr int kUnused = 306;
} // namespace skinbmp

enum class BitmapSet { Dialog, Button, Rows, ScrollBar, Separator, Texture };

// Loads a set the first time it is asked for. The button set counts as loaded
// only when all thirteen of its bitmaps loaded, and is tried again otherwise.
void EnsureBitmapSet(BitmapSet set);

// Loads the sets the main window draws with (its frame, buttons and tree) on a
// thread of their own, which may start before the application object: the
// bitmaps need no display. Join the thread it returns before the first
// skinned control is made; the sets are not guarded against two threads.
std::jthread LoadWindowBitmapsAhead();

} // namespace plotwright::skin
