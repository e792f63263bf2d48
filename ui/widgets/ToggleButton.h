#pragma once
// A check box drawn as a toggle button: raised when its value is 0
// (unchecked), sunken when 1 (checked), sunken and dimmed when 2 (grayed).
// A click checks an unchecked or grayed button and unchecks a checked one.
// Every change of the value, by a click or by the program, is reported.
#include <QAbstractButton>

namespace kestrel {

class ToggleButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleButton(QWidget* parent = nullptr);

    int value() const { return value_; }
    // 0, 1 or 2; any other value is refused with a failure.
    void setValue(int value);

    QSize sizeHint() const override;

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggleByClick();
    int value_ = 0;
};

}  // namespace kestrel
