// The network graph's painter carried out by a QPainter: on the screen one
// device unit is a pixel with y down; on paper one unit is 0.1 mm with y up
// from the page's top edge, as the drawing code gives printer coordinates.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <optional>
#include <utility>

#include "vemowin/shell/GraphPainter.h"

class QPainter;

namespace vemo {

class CQtGraphPainter : public IGraphPainter {
public:
    // pixelsPerUnit 1 for the screen; for paper the device's pixels per 0.1 mm.
    CQtGraphPainter(QPainter& painter, double pixelsPerUnit, bool yUp);

    void SetPen(uint32_t colour) override { m_penColour = colour; }
    void SetBrush(uint32_t colour, bool hollow) override;
    void SetFont(const CGraphFont& font) override;
    void SetTextColour(uint32_t colour) override { m_textColour = colour; }
    void SetTextAlign(TextAlign align) override { m_align = align; }
    void Line(CDevicePoint from, CDevicePoint to) override;
    void Polyline(const std::vector<CDevicePoint>& points) override;
    void Polygon(const std::vector<CDevicePoint>& points) override;
    void Ellipse(CDevicePoint corner1, CDevicePoint corner2) override;
    void Rectangle(CDevicePoint corner1, CDevicePoint corner2) override;
    void Text(CDevicePoint at, const std::string& utf8) override;

private:
    QPointF Map(CDevicePoint p) const;
    // The points mapped into a buffer that is kept from call to call.
    const QPolygonF& MapAll(const std::vector<CDevicePoint>& points);
    // The QPainter's pen is changed only when the colour asked for differs:
    // outlines and text share it, and a repaint draws thousands of each.
    void UsePen(uint32_t colour);

    QPainter& m_painter;
    double m_scale;
    bool m_yUp;
    uint32_t m_penColour = kBlack;
    std::optional<uint32_t> m_painterPen;  // the colour the QPainter holds
    std::optional<std::pair<uint32_t, bool>> m_painterBrush;
    QFont m_font;
    bool m_fontSet = false;                  // m_font is the QPainter's
    std::optional<QFontMetricsF> m_metrics;  // of m_font, made when centring needs it
    uint32_t m_textColour = kBlack;
    TextAlign m_align = TextAlign::LeftBaseline;
    QPolygonF m_polygon;
};

}  // namespace vemo
