#pragma once
// pageScroller: a picture box used as a drawn scroller. Positions are in a user
// scale one unit wide and scaleHeight() tall, so a y position is directly a
// record index. What is drawn goes into a backing picture and stays when the
// scroller is covered and shown again.
#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace kestrel {

class DrawnScroller : public QWidget {
    Q_OBJECT
public:
    static constexpr double DesignScaleHeight = 2533.909;

    explicit DrawnScroller(QWidget* parent = nullptr);

    double scaleWidth() const { return 1.0; }
    double scaleHeight() const { return scaleHeight_; }
    void setScaleHeight(double height) { scaleHeight_ = height; }

    // Fills the drawing with the background colour.
    void clearDrawing();
    void setLineWidth(int pixels) { lineWidth_ = pixels; }
    // A straight solid line between two points of the user scale.
    void drawLine(double x1, double y1, double x2, double y2, const QColor& colour);

    // What has been drawn, at the scroller's size in pixels.
    const QPixmap& drawing() const { return drawing_; }
    // The user-scale y of a pixel row.
    double toScaleY(double pixelY) const;

signals:
    // Button codes: 1 left, 2 right, 4 middle; a move reports every button held.
    void pressed(int button, double y);
    void moved(int button, double y);
    void released(int button, double y);
    void focusGained();
    void focusLost();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor background() const;
    QPixmap drawing_;
    double scaleHeight_ = DesignScaleHeight;
    int lineWidth_ = 10;
};

}  // namespace kestrel
