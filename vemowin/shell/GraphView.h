// What a network-graph window shows and how it zooms, scrolls and prints: the
// world-to-device transforms, the zoom history, the rubber-band window and
// the scroll bars' ranges, and the drawing of title, lines, points, error
// ellipses, frame and legend onto an IGraphPainter. A plain class, so every
// number can be checked without a screen; the Qt view only forwards to it.
#pragma once

#include <string>
#include <vector>

#include "vemowin/shell/GraphPainter.h"

namespace vemo {

class CVemowinDoc;

struct CDrawRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One zoom-history entry: the origin in world metres and the zoom.
struct CZoomState {
    double originX = 0, originY = 0, zoom = 0;
};

// Scroll requests, after the scroll bar's notifications.
enum class ScrollCode {
    LineBack,
    LineForward,
    PageBack,
    PageForward,
    ThumbPosition,
    Start,
    End,
    ThumbTrack,
    EndScroll
};

class CGraphView {
public:
    explicit CGraphView(CVemowinDoc& doc) : m_doc(doc) {}

    // The client area changed; a size of zero is ignored.
    void OnSize(int width, int height);
    // Fits the whole network into the drawing box; empties the history.
    void ZoomAll();
    // Zooms to z plot millimetres per pixel around the network's centre; a
    // negative z fits all.
    void ZoomBy(double zoom);
    void PushZoomWindow();
    void UpdateVertScrollBar();
    void UpdateHorzScrollBar();

    void OnZoomIn() { ZoomBy(m_dZoom * 0.8); }
    void OnZoomOut() { ZoomBy(m_dZoom * 1.25); }
    void OnZoomWindow();
    // Back one step of the history; false when there is none.
    bool OnZoomPrevious();
    void OnShowEllipses() { m_bShowEllipses = !m_bShowEllipses; }
    void OnShowNames() { m_bShowNames = !m_bShowNames; }
    void OnEqualScale();

    // The rubber band of the window zoom. Each returns true when the picture
    // changed and must be drawn again.
    void OnLButtonDown(CDevicePoint at);
    void OnMouseMove(CDevicePoint at);
    bool BandActive() const { return m_bWindowZoom && m_bFirstCorner; }

    // Moves the origin by whole scroll steps; true when it moved.
    bool OnHScroll(ScrollCode code, int thumb = 0);
    bool OnVScroll(ScrollCode code, int thumb = 0);

    // Draws the picture of the screen, or, between OnBeginPrinting and
    // OnEndPrinting, that of the printed page.
    void OnDraw(IGraphPainter& dc);
    // The printable page in millimetres: plot box, print scales and origin.
    void OnBeginPrinting(int pageWidthMm, int pageHeightMm);
    // Back to the screen's scales and the last zoomed state.
    void OnEndPrinting();
    bool Printing() const { return m_bPrinting; }

    // Device point of world X (north) and Y (east), metres.
    CDevicePoint WorldToDevice(double x, double y) const;
    // Device point of plot coordinates u (up) and v (right), millimetres.
    CDevicePoint PlotToDevice(double u, double v) const;
    // The legend under a printed graph.
    std::string LegendText() const;

    // Members after the window's own; public so tests and the window read them.
    CDrawRect m_rcDraw;
    int m_nClientWidth = 0, m_nClientHeight = 0;
    double m_dScale = 0, m_dScaleX = 0, m_dScaleY = 0;
    double m_dMinX = 0, m_dMinY = 0, m_dMaxX = 0, m_dMaxY = 0;
    double m_dOriginX = 0, m_dOriginY = 0;
    double m_dZoom = 0;  // plot millimetres per pixel
    double m_dTitleX = 0, m_dTitleY = 0;
    double m_dExtMinX = 0, m_dExtMinY = 0, m_dExtMaxX = 0, m_dExtMaxY = 0;
    int m_nZoomDepth = 0;
    bool m_bWindowZoom = false;
    bool m_bFirstCorner = false;
    std::vector<CZoomState> m_zoomHistory;
    CDevicePoint m_ptCurrent, m_ptFirst;
    int m_nScrollUnit = 50;  // pixels per scroll step
    int m_nLineScrollV = 1, m_nLineScrollH = 1;
    int m_nPageScrollV = 0, m_nPageScrollH = 0;
    int m_nVScrollMax = 0, m_nHScrollMax = 0, m_nVScrollPos = 0, m_nHScrollPos = 0;
    bool m_bShowEllipses = true, m_bShowNames = true, m_bEqualScale = true;
    int m_nPageHeight = 0, m_nPageWidth = 0;  // millimetres, while printing

    // The zoom used when the network has no extent to fit.
    static constexpr double kDefaultZoom = 0.25;
    static constexpr double kTitleGap = 15;     // pixels between the title and the network
    static constexpr double kTitleHeight = 10;  // plot units (the title font's height × zoom)

private:
    double ScaleX() const { return m_bEqualScale ? m_dScale : m_dScaleX; }
    double ScaleY() const { return m_bEqualScale ? m_dScale : m_dScaleY; }
    double PlotU(double x) const { return (x - m_dOriginX) / ScaleX(); }
    double PlotV(double y) const { return (y - m_dOriginY) / ScaleY(); }
    // The drawing box's width and height, at least one pixel.
    int DrawWidth() const;
    int DrawHeight() const;
    void CopyScalesFromDocument();
    bool MoveScroll(int& pos, int max, int delta);
    int ScrollDelta(ScrollCode code, int thumb, int pos, int max, int line, int page) const;

    void DrawTitle(IGraphPainter& dc);
    void DrawLines(IGraphPainter& dc);
    void DrawPoints(IGraphPainter& dc);
    void DrawErrorEllipses(IGraphPainter& dc);
    void PrintTitleAndLegend(IGraphPainter& dc);
    void DrawDistanceMark(IGraphPainter& dc, double u1, double v1, double du, double dv, double l);
    void DrawDirectionMark(IGraphPainter& dc, double u1, double v1, double du, double dv, double l);
    void DrawAzimuthMark(IGraphPainter& dc, double u1, double v1, double du, double dv, double l);
    void DrawArrowHead(IGraphPainter& dc, double u, double v, double size, double du, double dv,
                       double l);
    // Device point of page millimetres (x from the left, y up from the bottom).
    CDevicePoint PageToDevice(double xMm, double yMm) const;

    CVemowinDoc& m_doc;
    bool m_bPrinting = false;
};

}  // namespace vemo
