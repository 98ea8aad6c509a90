#pragma once
// Procedural drawing of the skin bitmaps: tileable wood and leather, bevelled
// gold frames and studs, a parchment caption plate, button faces, tree rows,
// scroll bar parts and the separator ornament.

#include <QImage>

#include <map>

// Every skin bitmap by number, at its exact size.
std::map<int, QImage> DrawSkinBitmaps();
