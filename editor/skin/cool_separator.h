#pragma once
// The separator: an ornament bitmap centred at the top of its window.

#include <QWidget>

namespace plotwright::skin {

class CoolSeparator : public QWidget {
    Q_OBJECT
public:
    explicit CoolSeparator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace plotwright::skin
