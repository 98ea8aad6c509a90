/*
 * Wraps a one-line or multi-line Qt editor and carries text between it and the stored text_. The
 * first show of the dialog fills the editor from text_, and hiding the dialog empties it again, so
 * typed text survives only if ReadFromWindow runs while the window is still visible. In the
 * multi-line case line ends are LF inside the editor and CR LF outside it.
 */
#include "editor/skin/cool_edit.h"

#include "editor/skin/skin_resources.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>

namespace plotwright::skin {

CoolEdit::CoolEdit(QWidget* parent, bool multiLine) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Just one of lines_ and line_ is created; the other stays null, and the other methods tell
    // the two kinds apart by testing line_.
    if (multiLine) {
        lines_ = new QPlainTextEdit(this);
        lines_->setFrameShape(QFrame::NoFrame);
        lines_->setFont(Gdi().itemFont);
        connect(lines_, &QPlainTextEdit::textChanged, this, [this] {
            // The window holds at most kMaxLength characters, so nothing typed
            // is lost when the text is read back.
            const QString text = lines_->toPlainText();
            if (text.size() > kMaxLength) {
                QTextCursor cursor = lines_->textCursor();
                // setPlainText fires textChanged again, but the nested call finds the text within
                // the limit and does not cut it a second time. It also resets the cursor, which is
                // therefore put at the end.
                lines_->setPlainText(text.left(kMaxLength));
                cursor.movePosition(QTextCursor::End);
                lines_->setTextCursor(cursor);
            }
            emit TextEdited();
        });
        layout->addWidget(lines_);
    } else {
        line_ = new QLineEdit(this);
        line_->setFrame(false);
        line_->setMaxLength(kMaxLength);
        line_->setFont(Gdi().itemFont);
        // textEdited reports the user's edits and not setText, so SetWindowText emits nothing
        // here. The multi-line branch listens to textChanged, which reports both.
        connect(line_, &QLineEdit::textEdited, this, &CoolEdit::TextEdited);
        layout->addWidget(line_);
    }
    setFocusProxy(Editor());
    ApplyColours();
}

QWidget* CoolEdit::Editor() const {
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(lines_);
}

void CoolEdit::ApplyColours() {
    QPalette palette = Editor()->palette();
    // Active and Inactive get the same colours, so the field looks the same when its window loses
    // focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::black);
        palette.setColor(group, QPalette::Window, Qt::black);
        palette.setColor(group, QPalette::Text, QColor(235, 198, 139));
        palette.setColor(group, QPalette::Highlight, QColor(150, 60, 16));
        palette.setColor(group, QPalette::HighlightedText, QColor(255, 240, 200));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(113, 113, 113));
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(113, 113, 113));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(163, 163, 163));
    Editor()->setPalette(palette);
    Editor()->setAutoFillBackground(true);
}

bool CoolEdit::HasWindow() const {
    return windowBuilt_ && window()->isVisible();
}

std::string CoolEdit::WindowText() const {
    if (line_)
        return FromQt(line_->text());
    std::string text = FromQt(lines_->toPlainText());
    std::string crlf;
    crlf.reserve(text.size());
    // Each LF gains a CR before it: "a\nb" becomes "a\r\nb".
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

void CoolEdit::SetWindowText(const std::string& text) {
    if (line_) {
        line_->setText(ToQt(text));
        return;
    }
    std::string lf;
    lf.reserve(text.size());
    // Only a CR directly before an LF is dropped; a lone CR or one at the very end is kept.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lf += text[i];
    lines_->setPlainText(ToQt(lf));
}

void CoolEdit::Refresh() {
    if (HasWindow())
        SetWindowText(text_);
}

void CoolEdit::ReadFromWindow() {
    // Once hidden, the editor is empty; reading it then would wipe text_.
    if (!HasWindow())
        return;
    std::string text = WindowText();
    if (text.size() > static_cast<size_t>(kMaxLength))
        text.resize(kMaxLength);
    text_ = text;
}

void CoolEdit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is set before Refresh, which does nothing unless HasWindow() is true. It also keeps
    // typed text from being overwritten when just this field is hidden and shown again in an open
    // dialog.
    if (!windowBuilt_ && window()->isVisible()) {
        windowBuilt_ = true;
        Refresh();
    }
}

void CoolEdit::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising arrives as a spontaneous hide and keeps the text. When the dialog itself is
    // hidden the editor is cleared, while text_ stays for the next show.
    if (!event->spontaneous() && !window()->isVisible()) {
        windowBuilt_ = false;
        SetWindowText({});
    }
}

void CoolEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        Editor()->update();
}

} // namespace plotwright::skin
