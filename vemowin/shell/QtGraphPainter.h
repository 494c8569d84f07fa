// The network graph's painter carried out by a QPainter: on the screen one
// device unit is a pixel with y down; on paper one unit is 0.1 mm with y up
// from the page's top edge, as the drawing code gives printer coordinates.
#pragma once

#include <QFont>

#include "vemowin/shell/GraphPainter.h"

class QPainter;
class QPointF;

namespace vemo {

class CQtGraphPainter : public IGraphPainter {
public:
    // pixelsPerUnit 1 for the screen; for paper the device's pixels per 0.1 mm.
    CQtGraphPainter(QPainter& painter, double pixelsPerUnit, bool yUp);

    void SetPen(uint32_t colour) override;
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
    QPainter& m_painter;
    double m_scale;
    bool m_yUp;
    QFont m_font;
    uint32_t m_textColour = kBlack;
    TextAlign m_align = TextAlign::LeftBaseline;
};

}  // namespace vemo
