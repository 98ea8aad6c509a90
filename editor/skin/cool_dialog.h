#pragma once
// The skinned dialog: every editor dialog and the main window. It draws its own
// frame and caption plate and takes the shape of its frame plus its buttons.

#include "editor/control/control.h"

#include <QDialog>
#include <QRegion>

#include <string>

namespace plotwright::skin {

class CoolDialog : public QDialog, public control::Dialog {
    Q_OBJECT
public:
    // End codes of RunModal.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    // The frame ends this many pixels above the bottom: buttons along the bottom
    // edge reach below it.
    static constexpr int kBottomOverhang = 20;

    explicit CoolDialog(int layoutId, QWidget* parent = nullptr);

    int LayoutId() const { return layoutId_; }

    // Stores the caption, runs the dialog modally and returns its end code.
    int RunModal(const std::string& caption) override;
    void EndDialog(int code) { done(code); }

    // Draws a frame with its caption plate into rectangle `r` (also used for
    // framed panels inside dialogs); `background` fills the inside with wood.
    static void DrawFrame(QPainter& dc, const QRect& r, const std::string& caption,
                          bool background);

    // The window shape: empty until the first show, then kept for the dialog's life.
    const QRegion& WindowRegion() const { return region_; }
    // Computes the shape from the current size and buttons.
    QRegion BuildRegion() const;

    void accept() override { done(kIdOk); }
    void reject() override { done(kIdCancel); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int layoutId_;
    QRegion region_;
};

} // namespace plotwright::skin
