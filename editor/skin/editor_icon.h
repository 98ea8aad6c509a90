#pragma once
// The editor's icon: a gold "P" on a dark wooden plate with a light rim,
// drawn at any size from the same shapes. The window's icon and the icon
// files of the desktop's icon theme (tools/icongen) both come from here.

#include <QImage>

namespace plotwright::skin {

// The icon at size x size pixels, with a transparent background. Needs a
// QGuiApplication for the font.
QImage DrawEditorIcon(int size);

} // namespace plotwright::skin
