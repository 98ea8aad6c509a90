#pragma once
// Dialog templates: each dialog of the editor is described by a table of its
// size and controls (control id, class, text and rectangle), all in dialog
// units, from which BuildTemplateControls makes the skinned widgets. Dialog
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
class CoolButton;

// The window class a template control is made as.
enum class TemplateClass {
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

struct TemplateControl {
    int id;
    TemplateClass kind;
    const char* text; // the template's own text (1251)
    QRect rect;       // left, top, width, height in dialog units
};

struct DialogTemplate {
    int id;
    const char* caption; // 1251
    QSize size;          // client size in dialog units
    std::span<const TemplateControl> controls;
};

// The template with that id, or nullptr: the templates of this file's table,
// then those registered by other dialogs.
const DialogTemplate* FindDialogTemplate(int id);

// Adds the template of a dialog defined elsewhere, with a static object in
// that dialog's source file:
//   const DialogTemplateRegistrar reg{{139, "Edit page", {300, 200}, kControls}};
// The template and its controls must live as long as the program.
struct DialogTemplateRegistrar {
    explicit DialogTemplateRegistrar(const DialogTemplate& dialogTemplate);
};
// The template with that id; fails with "Dialog template N is missing." when
// the program has none.
const DialogTemplate& GetDialogTemplate(int id);

// Dialog units to pixels, rounded to the nearest pixel.
int DluToPixelsX(int units);
int DluToPixelsY(int units);
QRect DluToPixels(const QRect& units);
QSize DluToPixels(const QSize& units);

// The widgets made from a template, by control id.
class TemplateControls {
public:
    QWidget* Get(int id) const;
    template <class T> T* As(int id) const { return dynamic_cast<T*>(Get(id)); }
    const std::map<int, QWidget*>& All() const { return widgets_; }
    void Add(int id, QWidget* widget) { widgets_[id] = widget; }

private:
    std::map<int, QWidget*> widgets_;
};

// Sizes `dialog` to the template and makes every template control as a child
// of it, placed by its rectangle. Buttons get the template text the kit gives
// them (CoolButton::TemplateText); the dialogs set their visible captions when
// they are shown. No button is a default button.
TemplateControls BuildTemplateControls(QWidget& dialog, const DialogTemplate& dialogTemplate);

// Template ids.
inline constexpr int kTemplateAbout = 100;
inline constexpr int kTemplateMainWindow = 102;
inline constexpr int kTemplateComNew = 131;
inline constexpr int kTemplateEnterString = 142;
inline constexpr int kTemplateMissionSelect = 146;
inline constexpr int kTemplateSaveInfo = 156;
inline constexpr int kTemplateComEdit = 163;

// Control ids shared by the templates.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
