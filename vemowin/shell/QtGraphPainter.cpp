/*
 * Draws graph primitives on a QPainter, mapping device units to pixels and turning the y axis when
 * yUp is set. Pen and text colours are only remembered by their setters and reach the QPainter at
 * the next drawing call; a brush is applied at once, and a font at the next Text(). The last pen
 * and brush applied are cached to skip repeated changes, so nothing else may change the QPainter's
 * pen, brush or font while this object draws.
 */
#include "vemowin/shell/QtGraphPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vemo {
namespace {

// Red is in the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor Colour(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

CQtGraphPainter::CQtGraphPainter(QPainter& painter, double pixelsPerUnit, bool yUp)
    : m_painter(painter), m_scale(pixelsPerUnit), m_yUp(yUp) {
    // On paper the outlines are smoothed: a printer's dots are far finer than
    // the marks. On the screen the device units are whole pixels already, and
    // unsmoothed outlines repaint a large network several times faster.
    m_painter.setRenderHint(QPainter::Antialiasing, yUp);
}

// With a scale of 2 and yUp, (10, -30) becomes (20, 60): paper points below the top edge have
// negative y, QPainter's y grows downwards.
QPointF CQtGraphPainter::Map(CDevicePoint p) const {
    return QPointF(p.x * m_scale, (m_yUp ? -p.y : p.y) * m_scale);
}

// The returned reference is to m_polygon and holds only until the next call, which overwrites it.
const QPolygonF& CQtGraphPainter::MapAll(const std::vector<CDevicePoint>& points) {
    m_polygon.clear();
    m_polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const CDevicePoint& p : points) m_polygon.append(Map(p));
    return m_polygon;
}

void CQtGraphPainter::UsePen(uint32_t colour) {
    if (m_painterPen == colour) return;
    m_painter.setPen(QPen(Colour(colour), 0));  // cosmetic: one device pixel
    m_painterPen = colour;
}

void CQtGraphPainter::SetBrush(uint32_t colour, bool hollow) {
    // A hollow brush has no colour, so it is cached with 0; hollow requests with different colours
    // then compare equal.
    const std::pair<uint32_t, bool> brush(hollow ? 0 : colour, hollow);
    if (m_painterBrush == brush) return;
    m_painter.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(Colour(colour)));
    m_painterBrush = brush;
}

void CQtGraphPainter::SetFont(const CGraphFont& font) {
    m_font = QFont(QString::fromStdString(font.face));
    // Never a size of 0, which a font refuses.
    m_font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(std::abs(font.height) * m_scale))));
    m_font.setItalic(font.italic);
    m_font.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    // The QPainter still holds the previous font and the metrics belong to it, so both are renewed
    // when Text() next needs them.
    m_fontSet = false;
    m_metrics.reset();
}

void CQtGraphPainter::Line(CDevicePoint from, CDevicePoint to) {
    UsePen(m_penColour);
    m_painter.drawLine(Map(from), Map(to));
}

void CQtGraphPainter::Polyline(const std::vector<CDevicePoint>& points) {
    UsePen(m_penColour);
    m_painter.drawPolyline(MapAll(points));
}

void CQtGraphPainter::Polygon(const std::vector<CDevicePoint>& points) {
    UsePen(m_penColour);
    m_painter.drawPolygon(MapAll(points));
}

void CQtGraphPainter::Ellipse(CDevicePoint corner1, CDevicePoint corner2) {
    UsePen(m_penColour);
    // The corners may come in any order, and yUp swaps top and bottom; normalized() makes width
    // and height positive.
    m_painter.drawEllipse(QRectF(Map(corner1), Map(corner2)).normalized());
}

void CQtGraphPainter::Rectangle(CDevicePoint corner1, CDevicePoint corner2) {
    UsePen(m_penColour);
    m_painter.drawRect(QRectF(Map(corner1), Map(corner2)).normalized());
}

void CQtGraphPainter::Text(CDevicePoint at, const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    if (!m_fontSet) {
        m_painter.setFont(m_font);
        m_fontSet = true;
    }
    UsePen(m_textColour);
    QPointF p = Map(at);
    if (m_align != TextAlign::LeftBaseline) {
        if (!m_metrics) m_metrics.emplace(m_font, m_painter.device());
        const double width = m_metrics->horizontalAdvance(text);
        // drawText takes the left end of the baseline. For a width of 40, descent 3 and ascent 12,
        // a point mapped to (100, 50) gives (80, 47) with the text above it, or (80, 62) with the
        // text below. The metrics are already in pixels, so they are not scaled again.
        p += m_align == TextAlign::BottomCenter ? QPointF(-width / 2, -m_metrics->descent())
                                                : QPointF(-width / 2, m_metrics->ascent());
    }
    m_painter.drawText(p, text);
}

}  // namespace vemo
