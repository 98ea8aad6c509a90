// skin-gallery: shows one of each skinned control with sample content.

#include "editor/skin/gallery/gallery.h"
#include "editor/skin/skin_resources.h"

#include <QApplication>

using namespace plotwright::skin;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CreateSharedGdi();
    GalleryDialog gallery;
    QObject::connect(&gallery, &QDialog::finished, &app, &QApplication::quit);
    gallery.show();
    gallery.FillSamples();
    return app.exec();
}
