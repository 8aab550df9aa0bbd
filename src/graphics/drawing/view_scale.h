#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// How the page view is shown on the screen: each view pixel as x by y of the widget's own
// (logical) pixels, drawn sharp (the nearest pixel) or smooth. The page keeps its own pixels;
// scripts, objects and replays speak in them, and only the widget's side is scaled.
struct ViewScale {
    double x = 1;
    double y = 1;
    bool smooth = false;

    bool IsIdentity() const { return x == 1 && y == 1; }
    // A view rectangle as the widget's. Edges are rounded, so that neighbours tile.
    QRect ToWidget(const QRect& view) const;
    QSize ToWidget(QSize view) const;
    // The smallest view rectangle that covers a widget rectangle.
    QRect ToViewCovering(const QRect& widget) const;
    // The view pixel under a widget point: a point between two scaled pixels lands on the one
    // it lies in.
    QPoint ToView(QPointF widget) const;
    // The widget point at the centre of a view pixel.
    QPointF CentreOf(QPoint view) const;
    // The view size of a widget size.
    QSize ToView(QSize widget) const;
    // A whole factor, the same both ways, drawn sharp: each pixel becomes a block.
    int WholeSharpFactor() const;
};

// A 32-bit picture with each pixel copied into a factor x factor block: a sharp whole factor
// drawn faster than a general scaler does it.
QImage InBlocks(const QImage& picture, int factor);
