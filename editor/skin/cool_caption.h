#pragma once
// A caption: bold serif text in light brown over the dialog's background, cut
// with an ellipsis.

#include <QWidget>

#include <string>

namespace plotwright::skin {

class CoolCaption : public QWidget {
    Q_OBJECT
public:
    explicit CoolCaption(QWidget* parent = nullptr);
    explicit CoolCaption(const std::string& text, QWidget* parent = nullptr);

    // The window text, Windows-1251.
    void SetWindowText(const std::string& text);
    const std::string& WindowText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
};

} // namespace plotwright::skin
