#pragma once
// Where in the file the bytes changed: a strip one pixel column per slice of
// the file, coloured by how many of the slice's bytes changed, with a band
// along its foot under the slices that hold bytes every run leaves alone. A
// click names the first address of its slice.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ByteRegion.h"
#include "ChangeIndex.h"

namespace kestrel {

class ChangeMap : public QWidget {
    Q_OBJECT

public:
    explicit ChangeMap(QWidget* parent = nullptr);

    // The index the strip shows (none: an empty strip). It must outlive its
    // use here: set another one, or none, before it goes.
    void setIndex(const ChangeIndex* index);
    // The bytes every run leaves alone (0-based), marked under their slices.
    void setProtectedRegions(std::vector<ByteRegion> regions);

    // The first address of the slice under pixel column x.
    std::uint64_t sliceStart(int x) const;
    // The colour of column x as painted.
    QRgb columnColour(int x) const;
    // Whether column x is marked as holding bytes left alone.
    bool columnProtected(int x) const;

    QSize sizeHint() const override;

signals:
    void sliceClicked(std::uint64_t firstAddress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The counts are taken once per index and width; a paint only scales
    // the strip made from them.
    void recompute();

    const ChangeIndex* index_ = nullptr;
    std::vector<ByteRegion> protectedRegions_;
    QImage strip_;
    std::vector<bool> protectedColumns_;
};

// The colour of a slice of sliceSize bytes of which changed bytes changed:
// the background when none did, else a ramp that shows even one change.
QRgb ChangeColour(std::uint64_t changed, std::uint64_t sliceSize, QRgb background);

}  // namespace kestrel
