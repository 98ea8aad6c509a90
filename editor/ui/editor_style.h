#pragma once
// The editor's widget style: the platform's own, except for the arrow of the
// menu bar's extension button. The style makes that icon from a picture file
// whose format Qt finds by asking every image format plugin, so each menu bar
// loads all of them (and the JPEG library) before the window's first paint;
// this arrow is drawn instead.

#include <QProxyStyle>

namespace plotwright::ui {

class EditorStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace plotwright::ui
