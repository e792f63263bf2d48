#pragma once
// A borderless picture button with an up and a pressed picture, each shown at
// its own size. A press of any mouse button, or of Space or Return, shows the
// pressed picture until its release; the button reports presses and releases
// with the mouse button, and clicks (a left press released over it).
//
// From the keyboard it is a button like any other: Tab reaches it (a click
// never moves the focus onto it), a dotted ring inside the picture shows that
// it has the focus, and Space or Return act as a press. Space reports its
// press and its release and clicks on the release; Return does all three at
// once. Screen readers find it as a button under its accessible name.
#include <QPixmap>
#include <QWidget>

namespace kestrel {

struct ButtonPictures {
    QPixmap up;
    QPixmap down;
};

class ImageButton : public QWidget {
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

    // The button keeps showing what it showed (nothing, at first) until a
    // press or showUp.
    void setPictures(const ButtonPictures& pictures);
    const ButtonPictures& pictures() const { return pictures_; }
    void showUp();
    void showDown();
    // A button whose press opens a menu stays down after its key is released:
    // the menu has the keyboard by then, and the window lifts the button once
    // the menu is done with.
    void setStaysDownAfterKeyPress(bool staysDown) { staysDownAfterKeyPress_ = staysDown; }

    const QPixmap& picture() const { return picture_; }

    // A press by keyboard, as Return gives it; a screen reader's press
    // action runs it too.
    void pressByKey();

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
    void setPicture(const QPixmap& picture);
    // The key's release: up again, unless a menu holds the press.
    void releaseByKey();

    ButtonPictures pictures_;
    bool hasPictures_ = false;
    bool staysDownAfterKeyPress_ = false;
    QPixmap picture_;
    bool leftHeld_ = false;
    bool spaceHeld_ = false;
};

}  // namespace kestrel
