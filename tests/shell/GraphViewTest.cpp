// The network graph's transforms, marks, ellipses, zoom, rubber band,
// history, scrolling and print layout, checked as the exact device integers
// the drawing produces, against the transforms written out here by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingPainter.h"
#include "vemowin/shell/GraphDoc.h"
#include "vemowin/shell/GraphView.h"

namespace vemo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A known point A and two unknown points, with a distance, a direction and an
// azimuth line; scales of 1 m per plot mm (X 0.5) and an ellipse scale of 500.
CVemowinDoc MakeDoc() {
    CVemowinDoc d;
    d.m_nKnown = 1;
    d.m_nPoint = 3;
    d.m_strNames = {"A", "P", "点Q"};
    d.m_dX = {1000, 1100, 1050};
    d.m_dY = {1000, 1200, 1010};
    d.m_fE = {0, 2.0f, 1.0f};
    d.m_fF = {0, 1.0f, 0.5f};
    d.m_fT = {0, static_cast<float>(kPi / 6), 0};
    d.m_lines = {{0, 1, 'S'}, {0, 1, 'L'}, {1, 2, 'A'}};
    d.m_nLineCount = 3;
    d.m_strNetName = "demo";
    d.m_dMinX = 1000, d.m_dMaxX = 1100, d.m_dMinY = 1000, d.m_dMaxY = 1200;
    d.m_dScaleX = 0.5, d.m_dScaleY = 1.0, d.m_dScale = 1.0;
    d.m_dEllipseScale = 500;
    return d;
}

int T(double v) {
    return static_cast<int>(v);
}

// The screen transform written out: x = ⌊v/z + 0.5⌋, y = B − ⌊u/z + 0.5⌋.
CDevicePoint Screen(const CGraphView& g, double u, double v) {
    return {T(v / g.m_dZoom + 0.5), g.m_rcDraw.bottom - T(u / g.m_dZoom + 0.5)};
}
CDevicePoint ScreenWorld(const CGraphView& g, double x, double y, double s = 1.0) {
    return Screen(g, (x - g.m_dOriginX) / s, (y - g.m_dOriginY) / s);
}

class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.OnSize(660, 460);  // drawing box 600 × 400 pixels
        g.ZoomAll();
    }
    CVemowinDoc doc = MakeDoc();
    CGraphView g{doc};
};

TEST_F(GraphViewTest, FitAllCentresTheNetworkInTheDrawingBox) {
    EXPECT_EQ(g.m_rcDraw.left, 30);
    EXPECT_EQ(g.m_rcDraw.bottom, 430);
    EXPECT_EQ(g.m_nPageScrollV, 9);
    EXPECT_EQ(g.m_nPageScrollH, 13);
    // Equal scale 1 m/mm: z = max(100/400, 200/600).
    EXPECT_DOUBLE_EQ(g.m_dZoom, 200.0 / 600);
    EXPECT_DOUBLE_EQ(g.m_dOriginX, 1050 - 200 * g.m_dZoom);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, 1100 - 300 * g.m_dZoom);
    EXPECT_DOUBLE_EQ(g.m_dTitleX, 1100 + 15 * g.m_dZoom);
    EXPECT_DOUBLE_EQ(g.m_dTitleY, 1100);
    EXPECT_EQ(g.m_nZoomDepth, 1);
}

// A network taller than wide in a wide window: fitted to the height alone,
// the title's top would lie above the window.
TEST_F(GraphViewTest, FitAllKeepsTheTitleInsideTheView) {
    for (auto [width, height] : {std::pair{1660, 460}, std::pair{660, 460}, std::pair{400, 90}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        g.OnSize(width, height);
        g.ZoomAll();
        RecordingPainter dc;
        g.OnDraw(dc);
        auto texts = dc.Of("text");
        ASSERT_FALSE(texts.empty());
        const int titleTop = texts[0].points[0].y + texts[0].font.height;  // height < 0
        EXPECT_GE(titleTop, 0);
        // The network still fits: its southernmost and northernmost points.
        EXPECT_LE(ScreenWorld(g, 1000, 1000).y, g.m_rcDraw.bottom);
        EXPECT_GE(ScreenWorld(g, 1100, 1000).y, titleTop);
    }
}

TEST_F(GraphViewTest, ScreenDrawingUsesTheTransformForEveryCoordinate) {
    RecordingPainter dc;
    g.OnDraw(dc);
    const double z = g.m_dZoom, h = 0.6928203230275201;
    // Title: 10 plot mm high, bottom-centre on its world position.
    auto texts = dc.Of("text");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "demo 控制网网图");
    EXPECT_EQ(texts[0].font.face, "隶书");
    EXPECT_EQ(texts[0].font.height, -T(10 / z));
    EXPECT_TRUE(texts[0].font.italic);
    EXPECT_EQ(texts[0].textColour, kRed);
    EXPECT_EQ(texts[0].points[0], ScreenWorld(g, g.m_dTitleX, g.m_dTitleY));
    // Known point A: a triangle; names 1 mm to the right, 4 mm cell height.
    const double uA = 1000 - g.m_dOriginX, vA = 1000 - g.m_dOriginY;
    auto polygons = dc.Of("polygon");
    std::vector<CDevicePoint> triangle = {Screen(g, uA - h, vA - 0.8), Screen(g, uA + h, vA),
                                          Screen(g, uA - h, vA + 0.8)};
    bool found = false;
    for (auto& p : polygons) found |= p.points == triangle && p.brush == kWhite;
    EXPECT_TRUE(found);
    EXPECT_EQ(texts[1].points[0], Screen(g, uA, vA + 1));
    EXPECT_EQ(texts[1].font.height, T(4 / z + 0.5));
    EXPECT_EQ(texts[3].text, "点Q");
    // Unknown point P: a circle of 0.8 mm radius.
    const double uP = 1100 - g.m_dOriginX, vP = 1200 - g.m_dOriginY;
    auto circles = dc.Of("ellipse");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].points[0], Screen(g, uP + 0.8, vP - 0.8));
    EXPECT_EQ(circles[0].points[1], Screen(g, uP - 0.8, vP + 0.8));
    // The lines, then the distance stroke through the midpoint, 1.6 mm across.
    auto lines = dc.Of("line");
    EXPECT_EQ(lines[0].points[0], Screen(g, uA, vA));
    EXPECT_EQ(lines[0].points[1], Screen(g, uP, vP));
    const double du = uP - uA, dv = vP - vA, l = std::hypot(du, dv);
    const double mu = uA + du / 2, mv = vA + dv / 2;
    EXPECT_EQ(lines[1].points[0], Screen(g, mu + 0.8 * dv / l, mv - 0.8 * du / l));
    EXPECT_EQ(lines[1].points[1], Screen(g, mu - 0.8 * dv / l, mv + 0.8 * du / l));
}

TEST_F(GraphViewTest, DirectionAndAzimuthMarksAreArrowheadsAlongTheLine) {
    RecordingPainter dc;
    g.OnDraw(dc);
    std::vector<DrawCall> heads;
    for (auto& p : dc.Of("polygon"))
        if (p.brush == kBlack) heads.push_back(p);
    ASSERT_EQ(heads.size(), 3u);  // one for the direction, two for the azimuth
    const double uA = 1000 - g.m_dOriginX, vA = 1000 - g.m_dOriginY;
    const double uP = 1100 - g.m_dOriginX, vP = 1200 - g.m_dOriginY;
    const double du = uP - uA, dv = vP - vA, l = std::hypot(du, dv);
    ASSERT_GT(l, 6);
    const double u = uA + 3 * du / l, v = vA + 3 * dv / l, c = 1.6, k = 0.8660254037844;
    std::vector<CDevicePoint> expected = {Screen(g, u + c / 2 * dv / l, v - c / 2 * du / l),
                                          Screen(g, u - c / 2 * dv / l, v + c / 2 * du / l),
                                          Screen(g, u + k * c * du / l, v + k * c * dv / l)};
    EXPECT_EQ(heads[0].points, expected);
}

TEST_F(GraphViewTest, ShortLinesGetNoArrowheadAndAPointPairOnOneSpotNoMark) {
    doc.m_dX[2] = 1000.003, doc.m_dY[2] = 1000.0;  // 3 mm from A at 1 m/mm
    doc.m_lines = {{0, 2, 'L'}, {0, 2, 'A'}, {2, 2, 'S'}};
    RecordingPainter dc;
    g.OnDraw(dc);
    for (auto& p : dc.Of("polygon")) EXPECT_NE(p.brush, kBlack);
    EXPECT_EQ(dc.Of("line").size(), 3u);  // the lines only, no stroke
}

// The error ellipse is the textbook rotated ellipse: E′ along the azimuth T
// (from north towards east), F′ across it, both at the common scale.
TEST_F(GraphViewTest, ErrorEllipsesAreTheRotatedEllipseAtTheCommonScale) {
    g.OnEqualScale();  // off: the ellipse size must not follow the axis scales
    ASSERT_FALSE(g.m_bEqualScale);
    RecordingPainter dc;
    g.OnDraw(dc);
    auto outlines = dc.Of("polyline");
    ASSERT_EQ(outlines.size(), 2u);
    const DrawCall& e = outlines[0];
    EXPECT_EQ(e.pen, kRed);
    ASSERT_EQ(e.points.size(), 62u);
    const double ePrime = 2.0 * 0.01 / 1.0 * 500, fPrime = 1.0 * 0.01 / 1.0 * 500;  // 10, 5 mm
    const double t = kPi / 6;
    const double uP = (1100 - g.m_dOriginX) / 0.5, vP = 1200 - g.m_dOriginY;
    // θ = π/2: the end of the semi-major axis, E′ along the azimuth.
    EXPECT_EQ(e.points[15], Screen(g, uP + ePrime * std::cos(t), vP + ePrime * std::sin(t)));
    // θ = 0: the end of the semi-minor axis, F′ to the right of the azimuth.
    EXPECT_EQ(e.points[0], Screen(g, uP - fPrime * std::sin(t), vP + fPrime * std::cos(t)));
    EXPECT_EQ(e.points[60], e.points[0]);
    // Every outline point lies on the ellipse within the pixel rounding.
    const CDevicePoint c = Screen(g, uP, vP);
    for (const CDevicePoint& p : e.points) {
        const double north = (c.y - p.y) * g.m_dZoom, east = (p.x - c.x) * g.m_dZoom;
        const double along = north * std::cos(t) + east * std::sin(t);
        const double across = -north * std::sin(t) + east * std::cos(t);
        EXPECT_NEAR(std::hypot(along / ePrime, across / fPrime), 1.0, 0.12);
    }
}

TEST_F(GraphViewTest, NoEllipseIsDrawnWhenThereIsNothingToMagnify) {
    doc.m_dEllipseScale = 0;
    RecordingPainter dc;
    g.OnDraw(dc);
    EXPECT_TRUE(dc.Of("polyline").empty());
    g.OnShowEllipses();
    doc.m_dEllipseScale = 500;
    RecordingPainter hidden;
    g.OnDraw(hidden);
    EXPECT_TRUE(hidden.Of("polyline").empty());
}

TEST_F(GraphViewTest, ZoomInOutAndPreviousWalkTheHistory) {
    const double fit = g.m_dZoom, fitX = g.m_dOriginX, fitY = g.m_dOriginY;
    EXPECT_FALSE(g.OnZoomPrevious());  // nothing before the fit
    g.OnZoomIn();
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit * 0.8);
    g.OnZoomIn();
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit * 0.8 * 0.8);
    // Centred on the network's centre.
    EXPECT_DOUBLE_EQ(g.m_dOriginX, 1050 - 200 * g.m_dZoom);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, 1100 - 300 * g.m_dZoom);
    EXPECT_EQ(g.m_nZoomDepth, 3);
    EXPECT_TRUE(g.OnZoomPrevious());
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit * 0.8);
    EXPECT_TRUE(g.OnZoomPrevious());
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit);
    EXPECT_DOUBLE_EQ(g.m_dOriginX, fitX);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, fitY);
    EXPECT_FALSE(g.OnZoomPrevious());
    g.OnZoomOut();
    EXPECT_DOUBLE_EQ(g.m_dZoom, fit * 1.25);
    // The extent grew to take the larger window.
    EXPECT_DOUBLE_EQ(g.m_dExtMinX, 1050 - 200 * fit * 1.25);
}

TEST_F(GraphViewTest, ScrollingMovesByWholeStepsAndZoomingRecentres) {
    g.OnZoomIn();
    g.OnZoomIn();
    const double z = g.m_dZoom, y0 = g.m_dOriginY, x0 = g.m_dOriginX;
    ASSERT_GT(g.m_nHScrollMax, 2);
    const int h = g.m_nHScrollPos, v = g.m_nVScrollPos;
    EXPECT_TRUE(g.OnHScroll(ScrollCode::LineForward));
    EXPECT_EQ(g.m_nHScrollPos, h + 1);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, y0 + 50 * z);
    EXPECT_FALSE(g.OnHScroll(ScrollCode::ThumbTrack, 0));
    EXPECT_TRUE(g.OnHScroll(ScrollCode::End));
    EXPECT_EQ(g.m_nHScrollPos, g.m_nHScrollMax);
    EXPECT_FALSE(g.OnHScroll(ScrollCode::LineForward));  // held at the end
    if (v > 0) {
        EXPECT_TRUE(g.OnVScroll(ScrollCode::LineBack));
        EXPECT_DOUBLE_EQ(g.m_dOriginX, x0 + 50 * z);  // up shows the north
    }
    EXPECT_TRUE(g.OnVScroll(ScrollCode::Start) || v == 0);
    EXPECT_EQ(g.m_nVScrollPos, 0);
    g.OnZoomIn();
    EXPECT_DOUBLE_EQ(g.m_dOriginX, 1050 - 200 * g.m_dZoom);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, 1100 - 300 * g.m_dZoom);
}

TEST_F(GraphViewTest, ScrollRangesFollowTheExtentInWholeSteps) {
    const double step = 50 * g.m_dZoom;
    EXPECT_EQ(g.m_nHScrollMax, T((g.m_dExtMaxY - g.m_dExtMinY) / step));
    EXPECT_EQ(g.m_nHScrollPos, T((g.m_dOriginY - g.m_dExtMinY) / step));
    EXPECT_EQ(g.m_nVScrollMax, T((g.m_dExtMaxX - g.m_dExtMinX) / step));
    EXPECT_EQ(g.m_nVScrollPos, g.m_nVScrollMax - T((g.m_dOriginX - g.m_dExtMinX) / step));
}

TEST_F(GraphViewTest, RubberBandZoomsToTheBandAndAZeroBandChangesNothing) {
    const double z = g.m_dZoom, x0 = g.m_dOriginX, y0 = g.m_dOriginY;
    g.OnLButtonDown({100, 100});  // not armed: nothing happens
    EXPECT_FALSE(g.m_bFirstCorner);
    g.OnZoomWindow();
    g.OnLButtonDown({120, 100});
    EXPECT_TRUE(g.BandActive());
    g.OnMouseMove({200, 180});
    EXPECT_EQ(g.m_ptCurrent, (CDevicePoint{200, 180}));
    g.OnLButtonDown({120, 250});  // zero width
    EXPECT_FALSE(g.m_bWindowZoom);
    EXPECT_DOUBLE_EQ(g.m_dZoom, z);
    EXPECT_DOUBLE_EQ(g.m_dOriginX, x0);
    EXPECT_EQ(g.m_nZoomDepth, 1);

    g.OnZoomWindow();
    g.OnLButtonDown({300, 250});
    g.OnLButtonDown({100, 100});  // corners in any order: left 100, bottom 250
    EXPECT_DOUBLE_EQ(g.m_dOriginY, y0 + z * 100);
    EXPECT_DOUBLE_EQ(g.m_dOriginX, x0 + z * (430 - 250));
    EXPECT_DOUBLE_EQ(g.m_dZoom, z / std::min(660.0 / 200, 460.0 / 150));
    EXPECT_EQ(g.m_nZoomDepth, 2);
    EXPECT_TRUE(g.OnZoomPrevious());
    EXPECT_DOUBLE_EQ(g.m_dZoom, z);
}

TEST_F(GraphViewTest, EqualScaleOffRefitsWithTheAxisScales) {
    g.OnZoomIn();
    g.OnEqualScale();
    EXPECT_FALSE(g.m_bEqualScale);
    EXPECT_EQ(g.m_nZoomDepth, 1);
    // The fit takes the title too: 10 plot units over a gap of 15 pixels.
    EXPECT_DOUBLE_EQ(g.m_dZoom, std::max((100 / 0.5 + 10) / (400 - 15), 200 / 1.0 / 600));
    RecordingPainter dc;
    g.OnDraw(dc);
    EXPECT_EQ(dc.Of("line")[0].points[0],
              Screen(g, (1000 - g.m_dOriginX) / 0.5, (1000 - g.m_dOriginY) / 1.0));
    g.OnEqualScale();
    EXPECT_DOUBLE_EQ(g.m_dZoom, 200.0 / 600);
}

TEST_F(GraphViewTest, PrintingUsesPageMillimetresAndTheScreenComesBack) {
    g.OnZoomIn();
    const double z = g.m_dZoom, x0 = g.m_dOriginX, y0 = g.m_dOriginY;
    g.OnBeginPrinting(190, 277);
    // Plot box: left 20, bottom 30, right 170, top 277 − 10 − 10 − 10 − 5 = 242.
    EXPECT_DOUBLE_EQ(doc.m_dPlotLeft, 20);
    EXPECT_DOUBLE_EQ(doc.m_dPlotBottom, 30);
    EXPECT_DOUBLE_EQ(doc.m_dPlotRight, 170);
    EXPECT_DOUBLE_EQ(doc.m_dPlotTop, 242);
    // Scales rounded up to 0.1 m/mm: X 100/212 → 0.5, Y 200/150 → 1.4.
    EXPECT_DOUBLE_EQ(g.m_dScaleX, 0.5);
    EXPECT_DOUBLE_EQ(g.m_dScaleY, 1.4);
    EXPECT_DOUBLE_EQ(g.m_dScale, 1.4);
    RecordingPainter dc;
    g.OnDraw(dc);
    auto rects = dc.Of("rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].points[0], (CDevicePoint{100, 10 * (20 - 277)}));
    EXPECT_EQ(rects[0].points[1], (CDevicePoint{1800, 10 * (252 - 277)}));
    auto texts = dc.Of("text");
    EXPECT_EQ(texts[0].text, "demo控制网网图");
    EXPECT_EQ(texts[0].font.face, "黑体");
    EXPECT_EQ(texts[0].font.height, -100);
    EXPECT_EQ(texts[0].align, TextAlign::TopCenter);
    EXPECT_EQ(texts[0].points[0], (CDevicePoint{950, 10 * (267 - 277)}));
    EXPECT_EQ(texts[1].text, "网图 1:1400   椭圆 1:2.800");
    EXPECT_EQ(texts[1].font.height, -80);
    EXPECT_EQ(texts[1].points[0], (CDevicePoint{950, 10 * (18 - 277)}));
    EXPECT_EQ(texts[2].font.height, -40);  // point names, 4 mm
    // P at u = 100/1.4, v = 200/1.4 plot mm: x = ⌊10(v + 20)⌋, y = ⌊10(u + 30 − 277)⌋.
    auto circles = dc.Of("ellipse");
    const double u = 100 / 1.4, v = 200 / 1.4;
    EXPECT_EQ(circles[0].points[0],
              (CDevicePoint{T(10 * (v - 0.8 + 20)), T(10 * (u + 0.8 + 30 - 277))}));
    g.OnEndPrinting();
    EXPECT_DOUBLE_EQ(g.m_dZoom, z);
    EXPECT_DOUBLE_EQ(g.m_dOriginX, x0);
    EXPECT_DOUBLE_EQ(g.m_dOriginY, y0);
    EXPECT_DOUBLE_EQ(g.m_dScale, 1.0);
    EXPECT_DOUBLE_EQ(g.m_dScaleX, 0.5);
}

TEST_F(GraphViewTest, TheLegendNamesBothAxisScalesWithoutEqualScale) {
    g.m_bEqualScale = false;
    g.OnBeginPrinting(190, 277);
    EXPECT_EQ(g.LegendText(), "网图X 1:500   网图Y 1:1400   椭圆 1:2.800");
    doc.m_dEllipseScale = 0;
    EXPECT_EQ(g.LegendText(), "网图X 1:500   网图Y 1:1400");
}

// Degenerate windows and networks never give a zoom of 0, an infinite scale
// or a font of no size.
TEST(GraphViewGuardTest, SmallWindowsEmptyNetworksAndDeepZoomsStayFinite) {
    CVemowinDoc empty;
    ASSERT_TRUE(empty.m_dScale == 0);
    empty.m_dScale = empty.m_dScaleX = empty.m_dScaleY = CVemowinDoc::kMinScale;
    CGraphView g(empty);
    g.OnSize(20, 10);  // smaller than the margins
    g.ZoomAll();
    EXPECT_GT(g.m_dZoom, 0);
    EXPECT_TRUE(std::isfinite(g.m_dZoom));
    EXPECT_GE(g.m_nVScrollMax, 0);
    g.OnSize(0, 0);  // ignored
    EXPECT_EQ(g.m_nClientWidth, 20);

    CVemowinDoc doc = MakeDoc();
    CGraphView far(doc);
    far.OnSize(660, 460);
    far.ZoomAll();
    for (int i = 0; i < 40; ++i) far.OnZoomOut();  // 4 mm of text under one pixel
    RecordingPainter dc;
    far.OnDraw(dc);
    for (auto& t : dc.Of("text")) EXPECT_NE(t.font.height, 0) << t.text;
    for (int i = 0; i < 400; ++i) far.OnZoomIn();  // coordinates far beyond an int
    RecordingPainter deep;
    far.OnDraw(deep);
    EXPECT_FALSE(deep.calls.empty());
}

}  // namespace
}  // namespace vemo::test
