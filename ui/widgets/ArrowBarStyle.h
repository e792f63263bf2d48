#pragma once
// pageArrows's arrows are 240 twips long, so that the drawn scroller lying on
// its track (1440 to 3495 twips) covers exactly the part between them.
#include <QProxyStyle>

namespace kestrel {

class ArrowBarStyle : public QProxyStyle {
public:
    explicit ArrowBarStyle(int arrowLength) : arrowLength_(arrowLength) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override {
        if (metric == PM_ScrollBarExtent) return arrowLength_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int arrowLength_;
};

}  // namespace kestrel
