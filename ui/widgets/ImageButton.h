#pragma once
// A borderless picture button: it shows whichever picture it was last given,
// at the picture's own size, and reports presses and releases with the mouse
// button, and clicks (a left press released over it).
//
// From the keyboard it is a button like any other: Tab reaches it (a click
// never moves the focus onto it), a dotted ring inside the picture shows that
// it has the focus, and Space or Return act as a press. Space reports its
// press and its release and clicks on the release; Return does all three at
// once. Screen readers find it as a button under its accessible name.
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kestrel {

class ImageButton : public QWidget {
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

    // A press by keyboard, as Return gives it; a screen reader's press
    // action runs it too.
    void pressByKey();

    // A free text the window keeps with the button (the corrupt button's
    // listing flag).
    QString Tag;

signals:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    void clicked();
    void keyPressed();
    void keyReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPixmap picture_;
    bool leftHeld_ = false;
    bool spaceHeld_ = false;
};

}  // namespace kestrel
