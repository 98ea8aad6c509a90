#pragma once
// Dialog layouts: each dialog of the editor is described by a layout, its size
// and controls (control id, class, text and rectangle), all in dialog units,
// from which BuildLayoutWidgets makes the skinned widgets. The layouts
// themselves are one table (dialog_layouts.cpp). Dialog
// units are those of the dialog font the layouts were made for: four
// horizontal units are one average character width (6 pixels) and eight
// vertical units one character height (13 pixels).

#include <QPoint>
#include <QRect>
#include <QSize>

#include <map>
#include <span>
#include <string>

class QWidget;

namespace plotwright::skin {
class CoolButton;
} // namespace plotwright::skin

namespace plotwright::ui {

// The window class a layout control is made as.
enum class LayoutClass {
    Button,        // CoolButton
    Edit,          // single-line CoolEdit
    MultiLineEdit, // multi-line CoolEdit
    ReadOnlyText,  // multi-line CoolEdit that the user cannot change
    ListBox,       // CoolListBox
    Tree,          // CoolTreeCtrl
    CommandView,   // CoolSmartCtrl
    Caption,       // CoolCaption
    Separator,     // CoolSeparator
};

struct LayoutControl {
    int id;
    LayoutClass kind;
    const char* text; // the layout's own text (1251)
    QRect rect;       // left, top, width, height in dialog units
};

struct DialogLayout {
    int id;
    const char* caption; // 1251
    QSize size;          // client size in dialog units
    std::span<const LayoutControl> controls;
};

// The layout with that id, or nullptr.
const DialogLayout* FindDialogLayout(int id);
// The layout with that id; fails with "Dialog layout N is missing." when the
// program has none.
const DialogLayout& GetDialogLayout(int id);
// The rectangle of control `controlId` of a layout, in pixels (empty when the
// layout has no such control).
QRect LayoutRect(const DialogLayout& layout, int controlId);

// Dialog units to pixels, rounded to the nearest pixel.
int DluToPixelsX(int units);
int DluToPixelsY(int units);
QRect DluToPixels(const QRect& units);
QSize DluToPixels(const QSize& units);

// The widgets made from a layout, by control id.
class LayoutWidgets {
public:
    QWidget* Get(int id) const;
    template <class T> T* As(int id) const { return dynamic_cast<T*>(Get(id)); }
    const std::map<int, QWidget*>& All() const { return widgets_; }
    void Add(int id, QWidget* widget) { widgets_[id] = widget; }

private:
    std::map<int, QWidget*> widgets_;
};

// Sizes `dialog` to the layout and makes every layout control as a child of
// it, placed by its rectangle. Buttons get the layout text the kit gives them
// (CoolButton::LayoutText); the dialogs set their visible captions when
// they are shown. No button is a default button.
LayoutWidgets BuildLayoutWidgets(QWidget& dialog, const DialogLayout& layout);

} // namespace plotwright::ui
