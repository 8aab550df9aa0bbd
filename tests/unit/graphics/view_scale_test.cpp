#include "graphics/drawing/view_scale.h"

#include <gtest/gtest.h>

namespace {

// Every view pixel maps to widget pixels that map back to it, neighbours tile without gaps, and
// a widget point between two scaled pixels belongs to the pixel it lies in.
TEST(ViewScale, PixelsGoThereAndBack) {
    const ViewScale scales[] = {{1, 1}, {2, 2}, {3, 3}, {2.5, 2.5}, {1.5, 1.25}, {0.5, 0.5}};
    for (const ViewScale& scale : scales) {
        for (int x = 0; x < 40; ++x) {
            QRect pixel = scale.ToWidget(QRect(x, 7, 1, 1));
            QRect next = scale.ToWidget(QRect(x + 1, 7, 1, 1));
            EXPECT_EQ(pixel.left() + pixel.width(), next.left()) << scale.x << " at " << x;
            EXPECT_EQ(scale.ToView(scale.CentreOf(QPoint(x, 7))), QPoint(x, 7)) << scale.x << " at " << x;
            QRect covering = scale.ToViewCovering(pixel);
            if (!pixel.isEmpty()) {
                EXPECT_TRUE(covering.contains(QPoint(x, 7))) << scale.x << " at " << x;
            }
        }
    }
    ViewScale three{3, 3};
    EXPECT_EQ(three.ToView(QPointF(5.99, 6.0)), QPoint(1, 2));
    EXPECT_EQ(three.ToView(QPointF(-0.5, 0)), QPoint(-1, 0)) << "past the left edge stays past it";
    EXPECT_EQ(three.ToViewCovering(QRect(4, 4, 3, 3)), QRect(1, 1, 2, 2));
    EXPECT_EQ(three.ToWidget(QSize(640, 480)), QSize(1920, 1440));
    EXPECT_EQ(three.ToView(QSize(1920, 1440)), QSize(640, 480));
    EXPECT_TRUE(ViewScale{}.IsIdentity());
    EXPECT_FALSE(three.IsIdentity());
}

// Blocks are what the nearest-pixel scaler gives, and only whole sharp factors take them.
TEST(ViewScale, BlocksAreTheNearestPixels) {
    QImage picture(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) picture.setPixel(x, y, qRgb(x * 30, y * 50, (x * y) % 256));
    }
    for (int factor : {1, 2, 3, 8}) {
        QImage blocks = InBlocks(picture, factor);
        EXPECT_EQ(blocks, picture.scaled(7 * factor, 5 * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation))
            << factor;
    }
    EXPECT_TRUE(InBlocks(picture.convertToFormat(QImage::Format_RGB888), 2).isNull());
    EXPECT_EQ((ViewScale{3, 3}).WholeSharpFactor(), 3);
    EXPECT_EQ((ViewScale{3, 3, true}).WholeSharpFactor(), 0);
    EXPECT_EQ((ViewScale{2.5, 2.5}).WholeSharpFactor(), 0);
    EXPECT_EQ((ViewScale{2, 3}).WholeSharpFactor(), 0);
}

}  // namespace
