#include "vemowin/shell/QtGraphPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace vemo {
namespace {

QColor Colour(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

CQtGraphPainter::CQtGraphPainter(QPainter& painter, double pixelsPerUnit, bool yUp)
    : m_painter(painter), m_scale(pixelsPerUnit), m_yUp(yUp) {
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

QPointF CQtGraphPainter::Map(CDevicePoint p) const {
    return QPointF(p.x * m_scale, (m_yUp ? -p.y : p.y) * m_scale);
}

void CQtGraphPainter::SetPen(uint32_t colour) {
    m_painter.setPen(QPen(Colour(colour), 0));  // cosmetic: one device pixel
}

void CQtGraphPainter::SetBrush(uint32_t colour, bool hollow) {
    m_painter.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(Colour(colour)));
}

void CQtGraphPainter::SetFont(const CGraphFont& font) {
    m_font = QFont(QString::fromStdString(font.face));
    // Never a size of 0, which a font refuses.
    m_font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(std::abs(font.height) * m_scale))));
    m_font.setItalic(font.italic);
    m_font.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
}

void CQtGraphPainter::Line(CDevicePoint from, CDevicePoint to) {
    m_painter.drawLine(Map(from), Map(to));
}

void CQtGraphPainter::Polyline(const std::vector<CDevicePoint>& points) {
    QPolygonF poly;
    for (const CDevicePoint& p : points) poly << Map(p);
    m_painter.drawPolyline(poly);
}

void CQtGraphPainter::Polygon(const std::vector<CDevicePoint>& points) {
    QPolygonF poly;
    for (const CDevicePoint& p : points) poly << Map(p);
    m_painter.drawPolygon(poly);
}

void CQtGraphPainter::Ellipse(CDevicePoint corner1, CDevicePoint corner2) {
    m_painter.drawEllipse(QRectF(Map(corner1), Map(corner2)).normalized());
}

void CQtGraphPainter::Rectangle(CDevicePoint corner1, CDevicePoint corner2) {
    m_painter.drawRect(QRectF(Map(corner1), Map(corner2)).normalized());
}

void CQtGraphPainter::Text(CDevicePoint at, const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    m_painter.save();
    m_painter.setFont(m_font);
    m_painter.setPen(Colour(m_textColour));
    QFontMetricsF metrics(m_font, m_painter.device());
    QPointF p = Map(at);
    const double width = metrics.horizontalAdvance(text);
    switch (m_align) {
        case TextAlign::BottomCenter:
            p += QPointF(-width / 2, -metrics.descent());
            break;
        case TextAlign::TopCenter:
            p += QPointF(-width / 2, metrics.ascent());
            break;
        case TextAlign::LeftBaseline:
            break;
    }
    m_painter.drawText(p, text);
    m_painter.restore();
}

}  // namespace vemo
