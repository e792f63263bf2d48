// The change map's strip: counted per slice on a new index or width, painted
// from the cached strip.
#include "ChangeMap.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kestrel {
namespace {

constexpr int StripHeight = 18;
// From a pale orange for a single change to a deep red for a slice all changed.
constexpr QRgb FewChanged = qRgb(255, 200, 120);
constexpr QRgb AllChanged = qRgb(150, 0, 0);

int Blend(int from, int to, double share) { return from + static_cast<int>((to - from) * share + 0.5); }

}  // namespace

QRgb ChangeColour(std::uint64_t changed, std::uint64_t sliceSize, QRgb background) {
    if (changed == 0 || sliceSize == 0) return background;
    const double share = static_cast<double>(std::min(changed, sliceSize)) / static_cast<double>(sliceSize);
    return qRgb(Blend(qRed(FewChanged), qRed(AllChanged), share), Blend(qGreen(FewChanged), qGreen(AllChanged), share),
                Blend(qBlue(FewChanged), qBlue(AllChanged), share));
}

ChangeMap::ChangeMap(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Where the bytes changed: the darker, the more of that part of the file. "
                              "A click shows the part's first change."));
}

QSize ChangeMap::sizeHint() const { return {256, StripHeight}; }

void ChangeMap::setIndex(const ChangeIndex* index) {
    index_ = index;
    recompute();
}

void ChangeMap::recompute() {
    const int columns = std::max(width(), 1);
    strip_ = QImage(columns, 1, QImage::Format_RGB32);
    const QRgb background = palette().color(QPalette::Base).rgb();
    strip_.fill(background);
    if (index_) {
        const std::vector<std::uint64_t> counts = index_->changeMap(static_cast<std::size_t>(columns));
        auto* line = reinterpret_cast<QRgb*>(strip_.scanLine(0));
        for (int x = 0; x < columns; ++x)
            line[x] = ChangeColour(counts[static_cast<std::size_t>(x)], sliceStart(x + 1) - sliceStart(x), background);
    }
    update();
}

std::uint64_t ChangeMap::sliceStart(int x) const {
    if (!index_) return 0;
    const auto columns = static_cast<std::uint64_t>(strip_.width());
    const auto column = static_cast<std::uint64_t>(std::clamp<int>(x, 0, strip_.width()));
    return static_cast<std::uint64_t>(index_->size()) * column / columns;
}

QRgb ChangeMap::columnColour(int x) const {
    if (strip_.isNull()) return palette().color(QPalette::Base).rgb();
    return strip_.pixel(std::clamp(x, 0, strip_.width() - 1), 0);
}

void ChangeMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), strip_);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ChangeMap::resizeEvent(QResizeEvent*) {
    if (width() != strip_.width()) recompute();
}

void ChangeMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !index_) return;
    emit sliceClicked(sliceStart(static_cast<int>(event->position().x())));
}

}  // namespace kestrel
