/*
 * Draws the survey network and keeps the state of the visible window: origin, zoom, extent and
 * scroll positions. World metres, x north and y east, become plot millimetres u and v through
 * PlotU and PlotV, and PlotToDevice turns these into pixels or, while m_bPrinting is set, into
 * units of 0.1 mm on paper. ZoomAll copies scales and bounds from the document and restarts the
 * zoom history that the other zoom commands extend or step back through. OnBeginPrinting replaces
 * the view's scales and origin for the page and OnEndPrinting restores them, so the two must
 * enclose a printed OnDraw.
 */
#include "vemowin/shell/GraphView.h"

#include <algorithm>
#include <cmath>

#include "platform/TextFormat.h"
#include "vemowin/shell/GraphDoc.h"

namespace vemo {
namespace {

// Truncation towards zero, held inside a range every device takes, so a deep
// zoom never overflows an int.
int Trunc(double value) {
    constexpr double kLimit = 1.0e8;
    // The negated comparison also catches NaN, which returns -100000000 here instead of reaching
    // the cast, where the result would be undefined.
    if (!(value > -kLimit)) return static_cast<int>(-kLimit);
    if (!(value < kLimit)) return static_cast<int>(kLimit);
    return static_cast<int>(value);
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfSqrt3 = 0.8660254037844;
// DrawPoints goes this far both above and below the point, so it is half the height of the mark:
// 0.8 * 0.8660 = 0.6928, which with a base of 1.6 makes the triangle equilateral.
constexpr double kTriangleHeight = 0.6928203230275201;  // plot mm

}  // namespace

int CGraphView::DrawWidth() const {
    return std::max(1, m_rcDraw.right - m_rcDraw.left);
}

int CGraphView::DrawHeight() const {
    return std::max(1, m_rcDraw.bottom - m_rcDraw.top);
}

// An empty size is ignored and the previous one stays. A window of 800 × 600 gets the drawing box
// 30..770 by 30..570 and page steps of 16 scroll units across and 12 down.
void CGraphView::OnSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    m_nClientWidth = width;
    m_nClientHeight = height;
    m_nPageScrollV = height / 50;
    m_nPageScrollH = width / 50;
    // A window smaller than the margins keeps a drawing box of one pixel.
    m_rcDraw = CDrawRect{30, 30, std::max(31, width - 30), std::max(31, height - 30)};
}

// The view works on its own copies because printing replaces the scales; the document's values
// stay as the source to restore from.
void CGraphView::CopyScalesFromDocument() {
    m_dScale = m_doc.m_dScale;
    m_dScaleX = m_doc.m_dScaleX;
    m_dScaleY = m_doc.m_dScaleY;
    m_dMinX = m_doc.m_dMinX;
    m_dMinY = m_doc.m_dMinY;
    m_dMaxX = m_doc.m_dMaxX;
    m_dMaxY = m_doc.m_dMaxY;
}

// Fits network and title into the drawing box. m_dZoom is in plot millimetres per pixel: 740 m at
// 5 m per mm are 148 mm, which over 740 pixels need a zoom of 0.2. The larger need of the two
// directions decides.
void CGraphView::ZoomAll() {
    CopyScalesFromDocument();
    const double w = DrawWidth(), h = DrawHeight();
    double cx = (m_dMinX + m_dMaxX) / 2;
    const double cy = (m_dMinY + m_dMaxY) / 2;
    // The title stands kTitleGap pixels above the northernmost point and is
    // kTitleHeight plot units high whatever the zoom: the window holds it too.
    const double titled =
        ((m_dMaxX - m_dMinX) / ScaleX() + kTitleHeight) / std::max(1.0, h - kTitleGap);
    m_dZoom = std::max(titled, (m_dMaxY - m_dMinY) / ScaleY() / w);
    if (!(m_dZoom > 0) || !std::isfinite(m_dZoom)) m_dZoom = kDefaultZoom;
    const double sx = ScaleX(), sy = ScaleY(), z = m_dZoom;
    m_dTitleY = cy;
    m_dTitleX = m_dMaxX + kTitleGap * sx * z;
    // Moved north only as far as the title needs; the network still fits.
    const double titleTop = m_dTitleX + kTitleHeight * sx;
    cx += std::max(0.0, titleTop - (cx + h / 2 * sx * z));
    // Half the box on either side of the centre, turned from pixels into metres by zoom and scale.
    // The extent is the range the scroll bars cover, and its south-west corner is the origin.
    m_dExtMinX = cx - h / 2 * sx * z;
    m_dExtMaxX = cx + h / 2 * sx * z;
    m_dExtMinY = cy - w / 2 * sy * z;
    m_dExtMaxY = cy + w / 2 * sy * z;
    m_dOriginX = m_dExtMinX;
    m_dOriginY = m_dExtMinY;
    // Depth 0 before the push makes this view the bottom entry of the history, the one
    // OnZoomPrevious cannot go below.
    m_nZoomDepth = 0;
    PushZoomWindow();
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
}

// A negative zoom asks for the whole network; zero, NaN and positive infinity are ignored. Other
// values centre the window on the network's bounds.
void CGraphView::ZoomBy(double zoom) {
    if (zoom < 0) return ZoomAll();
    if (!(zoom > 0) || !std::isfinite(zoom)) return;
    m_dZoom = zoom;
    const double w = DrawWidth(), h = DrawHeight(), sx = ScaleX(), sy = ScaleY();
    const double cx = (m_dMinX + m_dMaxX) / 2, cy = (m_dMinY + m_dMaxY) / 2;
    const double x0 = cx - h / 2 * sx * zoom, x1 = cx + h / 2 * sx * zoom;
    const double y0 = cy - w / 2 * sy * zoom, y1 = cy + w / 2 * sy * zoom;
    // The extent only grows here, so zooming in keeps the full scroll range and zooming out widens
    // it to the new window.
    m_dExtMinX = std::min(m_dExtMinX, x0);
    m_dExtMaxX = std::max(m_dExtMaxX, x1);
    m_dExtMinY = std::min(m_dExtMinY, y0);
    m_dExtMaxY = std::max(m_dExtMaxY, y1);
    m_dOriginX = x0;
    m_dOriginY = y0;
    PushZoomWindow();
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
}

// m_nZoomDepth counts the entries in use, and the vector may hold more. After stepping back from
// depth 3 to 2, the next push overwrites slot 2 and the vector does not grow.
void CGraphView::PushZoomWindow() {
    if (static_cast<int>(m_zoomHistory.size()) <= m_nZoomDepth)
        m_zoomHistory.resize(m_nZoomDepth + 1);
    m_zoomHistory[m_nZoomDepth] = CZoomState{m_dOriginX, m_dOriginY, m_dZoom};
    ++m_nZoomDepth;
}

void CGraphView::UpdateVertScrollBar() {
    const double step = m_nScrollUnit * m_dZoom * ScaleX();
    const double lo = m_bEqualScale ? m_dExtMinX : m_dMinX;
    const double hi = m_bEqualScale ? m_dExtMaxX : m_dMaxX;
    m_nVScrollMax = Trunc((hi - lo) / step);
    // The bar counts from the top while x grows northwards, so the position is taken from the
    // maximum. With lo = 0, hi = 1000 and a step of 10 m, the maximum is 100 and an origin at 200
    // gives position 80.
    m_nVScrollPos = m_nVScrollMax - Trunc((m_dOriginX - lo) / step);
}

void CGraphView::UpdateHorzScrollBar() {
    const double step = m_nScrollUnit * m_dZoom * ScaleY();
    m_nHScrollMax = Trunc((m_dExtMaxY - m_dExtMinY) / step);
    m_nHScrollPos = Trunc((m_dOriginY - m_dExtMinY) / step);
}

// Arms the window zoom: the next two clicks in OnLButtonDown give opposite corners of the
// rectangle.
void CGraphView::OnZoomWindow() {
    m_bWindowZoom = true;
    m_bFirstCorner = false;
}

bool CGraphView::OnZoomPrevious() {
    // The top entry is the current view, so going back needs a second one beneath it.
    if (m_nZoomDepth < 2) return false;
    --m_nZoomDepth;
    const CZoomState& top = m_zoomHistory[m_nZoomDepth - 1];
    m_dOriginX = top.originX;
    m_dOriginY = top.originY;
    m_dZoom = top.zoom;
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
    return true;
}

void CGraphView::OnEqualScale() {
    m_bEqualScale = !m_bEqualScale;
    // Windows in the history were recorded with the former axis scales. A negative zoom refits the
    // view and restarts the history with the new ones.
    ZoomBy(-1);
}

void CGraphView::OnLButtonDown(CDevicePoint at) {
    if (!m_bWindowZoom) return;
    if (!m_bFirstCorner) {
        m_ptFirst = m_ptCurrent = at;
        m_bFirstCorner = true;
        return;
    }
    // Disarmed before the size test: a rectangle without width or height ends the command and
    // leaves the view unchanged.
    m_bWindowZoom = false;
    m_bFirstCorner = false;
    m_ptCurrent = at;
    const int left = std::min(m_ptFirst.x, at.x), bottom = std::max(m_ptFirst.y, at.y);
    const int wp = std::abs(at.x - m_ptFirst.x), hp = std::abs(at.y - m_ptFirst.y);
    if (wp == 0 || hp == 0) return;
    // The rectangle's lower left corner becomes the origin. Both shifts convert pixels with the
    // old zoom, so they must come before the zoom changes.
    m_dOriginY += m_dZoom * left * ScaleY();
    m_dOriginX += m_dZoom * (m_rcDraw.bottom - bottom) * ScaleX();
    // The smaller ratio keeps the whole rectangle visible. In an 800 × 600 window a rectangle of
    // 200 × 100 gives ratios 4 and 6, so a zoom of 0.2 becomes 0.05.
    m_dZoom /= std::min(double(m_nClientWidth) / wp, double(m_nClientHeight) / hp);
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
    PushZoomWindow();
}

void CGraphView::OnMouseMove(CDevicePoint at) {
    if (BandActive()) m_ptCurrent = at;
}

int CGraphView::ScrollDelta(ScrollCode code, int thumb, int pos, int max, int line,
                            int page) const {
    switch (code) {
        case ScrollCode::LineBack:
            return -line;
        case ScrollCode::LineForward:
            return line;
        case ScrollCode::PageBack:
            return -page;
        case ScrollCode::PageForward:
            return page;
        case ScrollCode::ThumbPosition:
            return thumb - pos;
        case ScrollCode::Start:
            return -pos;
        case ScrollCode::End:
            return max - pos;
        // Dragging the thumb gives no movement; the view follows once ThumbPosition arrives.
        case ScrollCode::ThumbTrack:
        case ScrollCode::EndScroll:
            break;
    }
    return 0;
}

bool CGraphView::MoveScroll(int& pos, int max, int delta) {
    // The upper limit is raised to 0 for a negative maximum, because std::clamp requires its
    // bounds in order. False tells the caller that nothing moved and the origin must stay.
    int moved = std::clamp(pos + delta, 0, std::max(0, max));
    if (moved == pos) return false;
    std::swap(pos, moved);
    return true;
}

bool CGraphView::OnHScroll(ScrollCode code, int thumb) {
    const int old = m_nHScrollPos;
    int delta = ScrollDelta(code, thumb, old, m_nHScrollMax, m_nLineScrollH, m_nPageScrollH);
    if (!MoveScroll(m_nHScrollPos, m_nHScrollMax, delta)) return false;
    // Uses the distance really moved, not the one requested: at position 98 of 100, a page step of
    // 16 moves the origin by 2 units.
    m_dOriginY += m_nScrollUnit * m_dZoom * ScaleY() * (m_nHScrollPos - old);
    return true;
}

bool CGraphView::OnVScroll(ScrollCode code, int thumb) {
    const int old = m_nVScrollPos;
    int delta = ScrollDelta(code, thumb, old, m_nVScrollMax, m_nLineScrollV, m_nPageScrollV);
    if (!MoveScroll(m_nVScrollPos, m_nVScrollMax, delta)) return false;
    // Subtracted because the vertical position grows downwards: from 80 to 85 the origin moves
    // five units south.
    m_dOriginX -= m_nScrollUnit * m_dZoom * ScaleX() * (m_nVScrollPos - old);
    return true;
}

// On paper y is 0 at the top edge and negative below it: with a page of 297 mm and the plot box 30
// mm above the bottom, u = 0 gives 10 * (30 - 297) = -2670. On screen y grows downwards, so u is
// subtracted from the bottom of the box: at zoom 0.2, u = 10 lies 50 pixels above it.
CDevicePoint CGraphView::PlotToDevice(double u, double v) const {
    if (m_bPrinting)
        return CDevicePoint{Trunc(10 * (v + m_doc.m_dPlotLeft)),
                            Trunc(10 * (u + m_doc.m_dPlotBottom - m_nPageHeight))};
    return CDevicePoint{Trunc(v / m_dZoom + 0.5), m_rcDraw.bottom - Trunc(u / m_dZoom + 0.5)};
}

CDevicePoint CGraphView::WorldToDevice(double x, double y) const {
    return PlotToDevice(PlotU(x), PlotV(y));
}

// Takes millimetres from the paper's lower left corner, independent of the plot box, origin and
// zoom. A yMm equal to the page height gives 0, the top edge.
CDevicePoint CGraphView::PageToDevice(double xMm, double yMm) const {
    return CDevicePoint{Trunc(10 * xMm), Trunc(10 * (yMm - m_nPageHeight))};
}

void CGraphView::OnDraw(IGraphPainter& dc) {
    if (m_bPrinting)
        PrintTitleAndLegend(dc);
    else
        DrawTitle(dc);
    // Lines come before points so that the white-filled point marks cover the line ends; the
    // ellipses go on top.
    DrawLines(dc);
    DrawPoints(dc);
    if (m_bShowEllipses) DrawErrorEllipses(dc);
}

void CGraphView::DrawTitle(IGraphPainter& dc) {
    // A zoom so far out that the text would have no height keeps one pixel.
    dc.SetFont(CGraphFont{"隶书", -std::max(1, Trunc(kTitleHeight / m_dZoom)), 400, true});
    dc.SetTextAlign(TextAlign::BottomCenter);
    dc.SetTextColour(kRed);
    // The anchor is a world position set by ZoomAll, so the title scrolls with the network. The
    // bottom alignment makes the text stand on it.
    dc.Text(WorldToDevice(m_dTitleX, m_dTitleY),
            FormatText("%s 控制网网图", m_doc.m_strNetName.c_str()));
}

void CGraphView::DrawLines(IGraphPainter& dc) {
    dc.SetPen(kBlack);
    for (const CGraphLine& line : m_doc.m_lines) {
        // Lengths and marks are worked out in plot millimetres, so a mark keeps its proportion to
        // the drawing at any zoom. The type letters compared below are upper case because
        // ReadLines raised them.
        const double u1 = PlotU(m_doc.m_dX[line.nFrom]), v1 = PlotV(m_doc.m_dY[line.nFrom]);
        const double u2 = PlotU(m_doc.m_dX[line.nTo]), v2 = PlotV(m_doc.m_dY[line.nTo]);
        dc.Line(PlotToDevice(u1, v1), PlotToDevice(u2, v2));
        const double du = u2 - u1, dv = v2 - v1, l = std::hypot(du, dv);
        if (!(l > 0)) continue;  // both ends on one spot: no direction to mark
        if (line.cType == 'S') DrawDistanceMark(dc, u1, v1, du, dv, l);
        if (line.cType == 'L') DrawDirectionMark(dc, u1, v1, du, dv, l);
        if (line.cType == 'A') DrawAzimuthMark(dc, u1, v1, du, dv, l);
    }
}

void CGraphView::DrawDistanceMark(IGraphPainter& dc, double u1, double v1, double du, double dv,
                                  double l) {
    const double mu = u1 + du / 2, mv = v1 + dv / 2;
    // A tick across the middle of the line, 0.8 mm to each side. (dv, -du) / l is the unit vector
    // at right angles to the line.
    dc.Line(PlotToDevice(mu + 0.8 * dv / l, mv - 0.8 * du / l),
            PlotToDevice(mu - 0.8 * dv / l, mv + 0.8 * du / l));
}

void CGraphView::DrawDirectionMark(IGraphPainter& dc, double u1, double v1, double du, double dv,
                                   double l) {
    if (l < 4) return;
    // The head sits 3 mm from the first point, or 1 mm on lines of 4 to 6 mm. Its tip reaches
    // about 1.39 mm further, so even a 4 mm line holds it; shorter lines get none.
    const double d = l > 6 ? 3 : 1;
    DrawArrowHead(dc, u1 + d * du / l, v1 + d * dv / l, 1.6, du, dv, l);
}

void CGraphView::DrawAzimuthMark(IGraphPainter& dc, double u1, double v1, double du, double dv,
                                 double l) {
    if (l < 4) return;
    // Two heads in a row, based 3 and 5 mm from the first point, tell an azimuth from a direction
    // with its single head.
    for (double d : {3.0, 5.0}) DrawArrowHead(dc, u1 + d * du / l, v1 + d * dv / l, 1.6, du, dv, l);
}

void CGraphView::DrawArrowHead(IGraphPainter& dc, double u, double v, double c, double du,
                               double dv, double l) {
    dc.SetBrush(kBlack);
    // An equilateral triangle of side c: the base is centred on (u, v) across the line, and the
    // tip lies 0.866 * c ahead towards the second point.
    dc.Polygon({PlotToDevice(u + c / 2 * dv / l, v - c / 2 * du / l),
                PlotToDevice(u - c / 2 * dv / l, v + c / 2 * du / l),
                PlotToDevice(u + kHalfSqrt3 * c * du / l, v + kHalfSqrt3 * c * dv / l)});
}

void CGraphView::DrawPoints(IGraphPainter& dc) {
    // Names are 4 mm high. On paper that is -40 units, where the minus sign means character
    // height; on screen the value is a cell height, 20 pixels at zoom 0.2, and at least 1.
    const int height = m_bPrinting ? -40 : std::max(1, Trunc(4 / m_dZoom + 0.5));
    dc.SetFont(CGraphFont{"Arial Narrow", height, 400, false});
    dc.SetTextAlign(TextAlign::LeftBaseline);
    dc.SetTextColour(kBlack);
    dc.SetPen(kBlack);
    dc.SetBrush(kWhite);
    for (int i = 0; i < m_doc.m_nPoint; ++i) {
        const double u = PlotU(m_doc.m_dX[i]), v = PlotV(m_doc.m_dY[i]);
        // Known points come first in the arrays and get a triangle pointing north; the others get
        // a circle of 0.8 mm radius.
        if (i < m_doc.m_nKnown)
            dc.Polygon({PlotToDevice(u - kTriangleHeight, v - 0.8),
                        PlotToDevice(u + kTriangleHeight, v),
                        PlotToDevice(u - kTriangleHeight, v + 0.8)});
        else
            dc.Ellipse(PlotToDevice(u + 0.8, v - 0.8), PlotToDevice(u - 0.8, v + 0.8));
        if (m_bShowNames) dc.Text(PlotToDevice(u, v + 1), m_doc.m_strNames[i]);
    }
}

void CGraphView::DrawErrorEllipses(IGraphPainter& dc) {
    // Without an ellipse to magnify there is nothing to draw.
    const double m = m_doc.m_dEllipseScale;
    if (!(m > 0) || !std::isfinite(m)) return;
    // Every outline walks the same 62 angles, 6° apart (once round and one
    // step on): their sines and cosines are taken once, not per point.
    static const struct Steps {
        double cosA[62], sinA[62];
        Steps() {
            for (int k = 0; k <= 61; ++k) {
                const double a = k * kPi / 30;
                cosA[k] = std::cos(a);
                sinA[k] = std::sin(a);
            }
        }
    } steps;
    dc.SetPen(kRed);
    std::vector<CDevicePoint> outline;
    outline.reserve(62);
    for (int i = m_doc.m_nKnown; i < m_doc.m_nPoint; ++i) {
        // Centimetres to metres, to plot millimetres, then magnified. m_dScale serves both axes,
        // so an ellipse keeps its shape when the axes have different scales.
        const double e = m_doc.m_fE[i] * 0.01 / m_dScale * m;
        const double f = m_doc.m_fF[i] * 0.01 / m_dScale * m;
        const double t = m_doc.m_fT[i];
        const double fCosT = f * std::cos(t), fSinT = f * std::sin(t);
        const double eCosT = e * std::cos(t), eSinT = e * std::sin(t);
        const double up = PlotU(m_doc.m_dX[i]), vp = PlotV(m_doc.m_dY[i]);
        outline.clear();
        for (int k = 0; k <= 61; ++k) {
            // The orientation t counts from north (u) towards east (v). At k = 15, which is 90°,
            // the cosine vanishes and the offset is (e * cos t, e * sin t) in u and v, the end of
            // the semi-major axis.
            const double v = vp + fCosT * steps.cosA[k] + eSinT * steps.sinA[k];
            const double u = up + eCosT * steps.sinA[k] - fSinT * steps.cosA[k];
            outline.push_back(PlotToDevice(u, v));
        }
        dc.Polyline(outline);
    }
}

// The scale is in metres per millimetre, so 1000 times it is the denominator: 5 gives 1:5000. For
// the ellipses it is divided by the magnification: a scale of 10 with 2000 gives 1:5.000.
std::string CGraphView::LegendText() const {
    const double m = m_doc.m_dEllipseScale;
    // Without ellipses the legend gives the graph's scale only.
    std::string ellipse =
        m > 0 && std::isfinite(m) ? FormatText("   椭圆 1:%.3lf", 1000 * m_dScale / m) : "";
    if (m_bEqualScale) return FormatText("网图 1:%.0lf", 1000 * m_dScale) + ellipse;
    return FormatText("网图X 1:%.0lf   网图Y 1:%.0lf", 1000 * m_dScaleX, 1000 * m_dScaleY) +
           ellipse;
}

void CGraphView::PrintTitleAndLegend(IGraphPainter& dc) {
    const CVemowinDoc& d = m_doc;
    dc.SetPen(kBlack);
    dc.SetBrush(kWhite, true);
    // The frame stands 10 mm outside the plot box. The brush is hollow, so it draws the outline
    // only.
    dc.Rectangle(PageToDevice(d.m_dPlotLeft - 10, d.m_dPlotBottom - 10),
                 PageToDevice(d.m_dPlotRight + 10, d.m_dPlotTop + 10));
    const double centre = (d.m_dPlotLeft + d.m_dPlotRight) / 2;
    dc.SetFont(CGraphFont{"黑体", Trunc(-10 * d.m_dTitleHeight), 400, false});
    dc.SetTextAlign(TextAlign::TopCenter);
    dc.SetTextColour(kRed);
    // OnBeginPrinting leaves room for this offset: on a 297 mm page with margin and title of 10 mm
    // the box ends at 262, and 262 + 10 + 15 = 287 puts the top of the title on the upper margin.
    dc.Text(PageToDevice(centre, d.m_dPlotTop + d.m_dTitleHeight + 15),
            FormatText("%s控制网网图", d.m_strNetName.c_str()));
    dc.SetFont(CGraphFont{"Arial Narrow", -80, 400, false});
    dc.SetTextColour(kBlack);
    dc.Text(PageToDevice(centre, d.m_dPlotBottom - 12), LegendText());
}

// Lays the plot box out in the document for this page, but changes the scales in the view alone,
// so that OnEndPrinting can take the screen's scales from the document again.
void CGraphView::OnBeginPrinting(int pageWidthMm, int pageHeightMm) {
    m_bPrinting = true;
    m_nPageWidth = pageWidthMm;
    m_nPageHeight = pageHeightMm;
    CVemowinDoc& d = m_doc;
    d.m_dPlotLeft = d.m_dMarginLeft + 10;
    d.m_dPlotBottom = d.m_dMarginBottom + 20;
    d.m_dPlotRight = m_nPageWidth - d.m_dMarginRight - 10;
    d.m_dPlotTop = m_nPageHeight - d.m_dMarginTop - 10 - d.m_dTitleHeight - 5;
    // Rounded up to 0.1 m per mm; a page too small for a plot box, or a
    // network without extent, still gets a scale.
    auto scale = [](double extent, double length) {
        // For 1000 m over 170 mm: 10 * 1000 / 170 = 58.8, rounded up to 59, gives 5.9 m per mm.
        double s = length > 0 ? std::ceil(10 * extent / length) / 10 : 0;
        return s >= 0.1 && std::isfinite(s) ? s : 0.1;
    };
    m_dScaleX = scale(m_dMaxX - m_dMinX, d.m_dPlotTop - d.m_dPlotBottom);
    m_dScaleY = scale(m_dMaxY - m_dMinY, d.m_dPlotRight - d.m_dPlotLeft);
    m_dScale = std::max(m_dScaleX, m_dScaleY);
    // With the origin at the minimum of both bounds, the network starts in the lower left corner
    // of the plot box.
    m_dOriginX = m_dMinX;
    m_dOriginY = m_dMinY;
}

void CGraphView::OnEndPrinting() {
    m_bPrinting = false;
    m_dScale = m_doc.m_dScale;
    m_dScaleX = m_doc.m_dScaleX;
    m_dScaleY = m_doc.m_dScaleY;
    // Printing leaves the zoom alone but moves the origin, which comes back from the top history
    // entry. The scroll bars are worked out last because they depend on origin and scales.
    if (m_nZoomDepth > 0) {
        m_dOriginX = m_zoomHistory[m_nZoomDepth - 1].originX;
        m_dOriginY = m_zoomHistory[m_nZoomDepth - 1].originY;
    }
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
}

}  // namespace vemo
