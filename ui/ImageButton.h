#pragma once
// A borderless picture button: it shows whichever picture it was last given,
// at the picture's own size, and reports presses and releases with the mouse
// button, and clicks (a left press released over it). It never takes the focus.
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

    // A free text the window keeps with the button (the corrupt button's
    // listing flag).
    QString Tag;

signals:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    bool leftHeld_ = false;
};

}  // namespace kestrel
