#include "graphics/drawing/view_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

QRect ViewScale::ToWidget(const QRect& view) const {
    int left = Round(view.left() * x), top = Round(view.top() * y);
    int right = Round((view.left() + view.width()) * x), bottom = Round((view.top() + view.height()) * y);
    return QRect(left, top, right - left, bottom - top);
}

QSize ViewScale::ToWidget(QSize view) const {
    return QSize(Round(view.width() * x), Round(view.height() * y));
}

QRect ViewScale::ToViewCovering(const QRect& widget) const {
    int left = static_cast<int>(std::floor(widget.left() / x)), top = static_cast<int>(std::floor(widget.top() / y));
    int right = static_cast<int>(std::ceil((widget.left() + widget.width()) / x));
    int bottom = static_cast<int>(std::ceil((widget.top() + widget.height()) / y));
    return QRect(left, top, right - left, bottom - top);
}

QPoint ViewScale::ToView(QPointF widget) const {
    return QPoint(static_cast<int>(std::floor(widget.x() / x)), static_cast<int>(std::floor(widget.y() / y)));
}

QPointF ViewScale::CentreOf(QPoint view) const {
    return QPointF((view.x() + 0.5) * x, (view.y() + 0.5) * y);
}

QSize ViewScale::ToView(QSize widget) const {
    return QSize(Round(widget.width() / x), Round(widget.height() / y));
}

int ViewScale::WholeSharpFactor() const {
    bool whole = x == y && x >= 1 && x == std::floor(x);
    return whole && !smooth ? static_cast<int>(x) : 0;
}

QImage InBlocks(const QImage& picture, int factor) {
    QImage blocks(picture.width() * factor, picture.height() * factor, picture.format());
    if (blocks.isNull() || picture.depth() != 32) return {};
    const auto rowBytes = static_cast<std::size_t>(blocks.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        auto* to = reinterpret_cast<std::uint32_t*>(blocks.scanLine(y * factor));
        for (int x = 0; x < picture.width(); ++x)
            std::fill_n(to + static_cast<std::ptrdiff_t>(x) * factor, factor, from[x]);
        for (int copy = 1; copy < factor; ++copy) std::memcpy(blocks.scanLine(y * factor + copy), to, rowBytes);
    }
    return blocks;
}
