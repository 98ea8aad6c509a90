/*
 * Loads the skin bitmaps into the process-wide cache, one set at a time. A flag for each set turns
 * later requests into an early return, so whatever the loading thread has finished costs the
 * controls nothing more.
 */
#include "editor/skin/skin_bitmaps.h"

#include "editor/skin/skin_resources.h"

namespace plotwright::skin {

using namespace skinbmp;

void EnsureBitmapSet(BitmapSet set) {
    // One flag for each enumerator, indexed by its value: a seventh set needs a larger array as
    // well as its own case.
    static bool loaded[6] = {};
    bool& flag = loaded[static_cast<int>(set)];
    if (flag)
        return;
    switch (set) {
    case BitmapSet::Dialog:
        LoadBitmapSet({kBackground, kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom, kCornerTopLeft,
                       kCornerTopRight, kCornerBottomLeft, kCornerBottomRight, kOuterLeft,
                       kOuterRight, kPlateLeft, kPlateMiddle, kPlateRight, kPlateTipLeft,
                       kPlateTipRight, kDialogSpare});
        // Set whatever LoadBitmapSet returns: a bitmap that failed stays empty in the cache and is
        // not tried again through this set.
        flag = true;
        break;
    case BitmapSet::Button:
        flag = LoadBitmapSet({kFaceNormalLeft, kFaceNormalMiddle, kFaceNormalRight, kFaceHotLeft,
                              kFaceHotMiddle, kFaceHotRight, kFaceDisabledLeft, kFaceDisabledMiddle,
                              kFaceDisabledRight, kButtonTopLeft, kButtonTopRight,
                              kButtonBottomLeft, kButtonBottomRight});
        break;
    case BitmapSet::Rows:
        LoadBitmapSet({kBackground, kHighlightTile, kHighlightLeft, kHighlightRight, kRowTile,
                       kRowLeft, kRowRight});
        flag = true;
        break;
    case BitmapSet::ScrollBar:
        LoadBitmapSet({kArrowUp, kArrowDown, kThumb, kTrack});
        flag = true;
        break;
    case BitmapSet::Separator:
        LoadBitmapSet({kSeparator});
        flag = true;
        break;
    case BitmapSet::Texture:
        LoadBitmapSet({kTexture});
        flag = true;
        break;
    }
}

std::jthread LoadWindowBitmapsAhead() {
    // The thread joins when its handle is destroyed, so a caller that drops the result waits there
    // until all four sets are done.
    return std::jthread([] {
        for (const BitmapSet set :
             {BitmapSet::Dialog, BitmapSet::Button, BitmapSet::Rows, BitmapSet::ScrollBar})
            EnsureBitmapSet(set);
    });
}

} // namespace plotwright::skin
