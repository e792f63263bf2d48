// The change map's strip: counted per slice on a new index or width, painted
// from the cached strip.
#include "ChangeMap.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kestrel {
namespace {

// Also the height that sizeHint gives.
constexpr int StripHeight = 18;
// From a pale orange for a single change to a deep red for a slice all changed.
constexpr QRgb FewChanged = qRgb(255, 200, 120);
constexpr QRgb AllChanged = qRgb(150, 0, 0);
// Unlike any change's colour, so that a header left alone is not taken for one.
constexpr QRgb ProtectedMark = qRgb(30, 90, 220);
constexpr int ProtectedBandHeight = 5;

// Example: from 255 to 150 at share 0.5 gives 255 + int(-52.5 + 0.5) = 203.
int Blend(int from, int to, double share) { return from + static_cast<int>((to - from) * share + 0.5); }

}  // namespace

QRgb ChangeColour(std::uint64_t changed, std::uint64_t sliceSize, QRgb background) {
    // No changes, or an empty slice, leave the background.
    if (changed == 0 || sliceSize == 0) return background;
    // The share is capped at 1. Example: 1 change in a 4-byte slice gives share 0.25 and qRgb(230,
    // 151, 91).
    const double share = static_cast<double>(std::min(changed, sliceSize)) / static_cast<double>(sliceSize);
    return qRgb(Blend(qRed(FewChanged), qRed(AllChanged), share), Blend(qGreen(FewChanged), qGreen(AllChanged), share),
                Blend(qBlue(FewChanged), qBlue(AllChanged), share));
}

ChangeMap::ChangeMap(QWidget* parent) : QWidget(parent) {
    // The width follows the layout; the height stays at the strip height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Where the bytes changed: the darker, the more of that part of the file. "
                              "A blue band marks the header that every run leaves alone. "
                              "A click shows the part's first change."));
}

QSize ChangeMap::sizeHint() const { return {256, StripHeight}; }

void ChangeMap::setIndex(const ChangeIndex* index) {
    index_ = index;
    recompute();
}

void ChangeMap::setProtectedRegions(std::vector<ByteRegion> regions) {
    protectedRegions_ = std::move(regions);
    recompute();
}

void ChangeMap::recompute() {
    // At least one column, so sliceStart, which divides by the strip's width, never divides by
    // zero once an index is set.
    const int columns = std::max(width(), 1);
    strip_ = QImage(columns, 1, QImage::Format_RGB32);
    const QRgb background = palette().color(QPalette::Base).rgb();
    strip_.fill(background);
    if (index_) {
        // The index is asked for counts over as many slices as the strip has columns.
        const std::vector<std::uint64_t> counts = index_->changeMap(static_cast<std::size_t>(columns));
        auto* line = reinterpret_cast<QRgb*>(strip_.scanLine(0));
        for (int x = 0; x < columns; ++x)
            line[x] = ChangeColour(counts[static_cast<std::size_t>(x)], sliceStart(x + 1) - sliceStart(x), background);
    }
    // Cleared each time, so marks from an earlier index or width never stay.
    protectedColumns_.assign(static_cast<std::size_t>(columns), false);
    if (index_ && index_->size() > 0) {
        for (int x = 0; x < columns; ++x) {
            // The slice holds addresses sliceStart(x) to one before sliceStart(x + 1).
            const auto first = static_cast<std::int64_t>(sliceStart(x));
            const auto end = static_cast<std::int64_t>(sliceStart(x + 1));
            for (const ByteRegion& region : protectedRegions_)
                if (region.first < end && region.last >= first) protectedColumns_[static_cast<std::size_t>(x)] = true;
        }
    }
    update();
}

std::uint64_t ChangeMap::sliceStart(int x) const {
    if (!index_) return 0;
    const auto columns = static_cast<std::uint64_t>(strip_.width());
    const auto column = static_cast<std::uint64_t>(std::clamp<int>(x, 0, strip_.width()));
    // The column is clamped to 0 through the width, so sliceStart(width) is the file size, the end
    // of the last slice. Multiplying before dividing, in 64 bits, keeps slices within one byte of
    // even.
    return static_cast<std::uint64_t>(index_->size()) * column / columns;
}

bool ChangeMap::columnProtected(int x) const {
    // Columns outside the strip are never marked.
    if (x < 0 || static_cast<std::size_t>(x) >= protectedColumns_.size()) return false;
    return protectedColumns_[static_cast<std::size_t>(x)];
}

QRgb ChangeMap::columnColour(int x) const {
    if (strip_.isNull()) return palette().color(QPalette::Base).rgb();
    // Out-of-range columns take the colour of the nearest edge column.
    return strip_.pixel(std::clamp(x, 0, strip_.width() - 1), 0);
}

void ChangeMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The one-row image is stretched over the whole widget, so each column becomes a vertical bar.
    painter.drawImage(rect(), strip_);
    const double columnWidth = static_cast<double>(width()) / std::max(strip_.width(), 1);
    for (std::size_t x = 0; x < protectedColumns_.size(); ++x) {
        if (!protectedColumns_[x]) continue;
        const int left = static_cast<int>(static_cast<double>(x) * columnWidth);
        // At least one pixel wide, so a marked column is still seen when columns are narrower than
        // a pixel.
        const int right = std::max(left + 1, static_cast<int>(static_cast<double>(x + 1) * columnWidth));
        painter.fillRect(left, height() - ProtectedBandHeight, right - left, ProtectedBandHeight, QColor(ProtectedMark));
    }
    painter.setPen(palette().color(QPalette::Mid));
    // Shrunk by one so the right and bottom edges are drawn inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ChangeMap::resizeEvent(QResizeEvent*) {
    // A change of height alone leaves the strip as it is.
    if (width() != strip_.width()) recompute();
}

void ChangeMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !index_) return;
    // A click past the right edge is clamped to the end of the file.
    emit sliceClicked(sliceStart(static_cast<int>(event->position().x())));
}

}  // namespace kestrel
