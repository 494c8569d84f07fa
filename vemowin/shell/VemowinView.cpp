/*
 * Shows one document's graph in a scrolling viewport and passes zoom, scroll, mouse and print
 * requests to it. The graph, m_graph, holds the scroll position, ranges and steps; the scroll bars
 * only mirror them. A request goes to the graph first, and Redraw then copies its state back to
 * the bars and schedules a repaint, which draws through CQtGraphPainter. Printing draws the same
 * graph through the same painter class at the printer's scale, between OnBeginPrinting and
 * OnEndPrinting.
 */
#include "vemowin/shell/VemowinView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRubberBand>
#include <QScrollBar>

#include "vemowin/shell/QtGraphPainter.h"

namespace vemo {
namespace {

// The scroll bar's actions as the graph's scroll requests.
ScrollCode ToScrollCode(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollCode::LineBack;
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollCode::LineForward;
        case QAbstractSlider::SliderPageStepSub:
            return ScrollCode::PageBack;
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollCode::PageForward;
        case QAbstractSlider::SliderToMinimum:
            return ScrollCode::Start;
        case QAbstractSlider::SliderToMaximum:
            return ScrollCode::End;
        case QAbstractSlider::SliderMove:
            return ScrollCode::ThumbPosition;
        default:
            return ScrollCode::EndScroll;
    }
}

}  // namespace

// The graph is built from *m_doc, so m_doc has to be initialised before m_graph; members are
// initialised in the order the class declares them.
CVemowinView::CVemowinView(std::unique_ptr<CVemowinDoc> doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(std::move(doc)), m_graph(*m_doc) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Moves must arrive with no button held, because the zoom window is set by two separate clicks
    // and the band follows the pointer between them.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    QPalette white = viewport()->palette();
    white.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(white);
    // Without tracking, a drag changes only sliderPosition and leaves value alone, which is why
    // the handlers below read sliderPosition.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    // The thumb dragged and let go moves by whole steps too.
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        if (m_graph.OnHScroll(ScrollCode::ThumbPosition, horizontalScrollBar()->sliderPosition()))
            Redraw();
    });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        if (m_graph.OnVScroll(ScrollCode::ThumbPosition, verticalScrollBar()->sliderPosition()))
            Redraw();
    });
    // A provisional size, so that the graph can be fitted before the window has one; the first
    // showEvent fits it again to the real viewport.
    m_graph.OnSize(640, 480);
    m_graph.ZoomAll();
}

CVemowinView::~CVemowinView() = default;

void CVemowinView::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    // The first fit uses the size the window opens with.
    if (!m_bFitted) {
        // Set once, so hiding and showing the window again keeps the zoom the user has reached.
        m_bFitted = true;
        m_graph.OnSize(viewport()->width(), viewport()->height());
        m_graph.ZoomAll();
        SyncScrollBars();
    }
}

void CVemowinView::SyncScrollBars() {
    // While this is set OnScrollAction returns at once, so the bars' own changes are never taken
    // for scroll requests.
    m_bSyncing = true;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range goes before the value, since Qt clamps a value to the current range: position 100
    // set while the old maximum is still 50 would end as 50. A negative maximum becomes 0.
    h->setRange(0, std::max(0, m_graph.m_nHScrollMax));
    h->setPageStep(std::max(1, m_graph.m_nPageScrollH));
    h->setSingleStep(m_graph.m_nLineScrollH);
    h->setValue(m_graph.m_nHScrollPos);
    v->setRange(0, std::max(0, m_graph.m_nVScrollMax));
    v->setPageStep(std::max(1, m_graph.m_nPageScrollV));
    v->setSingleStep(m_graph.m_nLineScrollV);
    v->setValue(m_graph.m_nVScrollPos);
    m_bSyncing = false;
}

void CVemowinView::Redraw() {
    SyncScrollBars();
    viewport()->update();
}

// Qt sends actionTriggered after adjusting sliderPosition but before copying it to value, so the
// position set here is the one the bar ends with.
void CVemowinView::OnScrollAction(Qt::Orientation orientation, int action) {
    if (m_bSyncing) return;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    ScrollCode code = ToScrollCode(action);
    // A drag is taken when the thumb is let go.
    if (code == ScrollCode::ThumbPosition && bar->isSliderDown()) return;
    bool moved = orientation == Qt::Horizontal ? m_graph.OnHScroll(code, bar->sliderPosition())
                                               : m_graph.OnVScroll(code, bar->sliderPosition());
    // The bar shows the graph's position, whatever the action would have made it.
    bar->setSliderPosition(orientation == Qt::Horizontal ? m_graph.m_nHScrollPos
                                                         : m_graph.m_nVScrollPos);
    if (moved) viewport()->update();
}

void CVemowinView::paintEvent(QPaintEvent*) {
    // A scroll area paints its content on the viewport, so the painter opens on that and not on
    // the view itself.
    QPainter painter(viewport());
    CQtGraphPainter dc(painter, 1.0, false);
    m_graph.OnDraw(dc);
}

void CVemowinView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    m_graph.OnSize(viewport()->width(), viewport()->height());
    SyncScrollBars();
}

void CVemowinView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_graph.m_bWindowZoom) {
        const QPoint p = e->position().toPoint();
        // Read before OnLButtonDown, which may change it: true means this click gives the second
        // corner and finishes the choice.
        const bool second = m_graph.m_bFirstCorner;
        m_graph.OnLButtonDown(CDevicePoint{p.x(), p.y()});
        // Made at the first use and then reused; the viewport is its parent and deletes it.
        if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        if (second) {
            m_band->hide();
            Redraw();
        } else {
            m_band->setGeometry(QRect(p, p));
            m_band->show();
        }
    }
    QAbstractScrollArea::mousePressEvent(e);
}

void CVemowinView::mouseMoveEvent(QMouseEvent* e) {
    if (m_graph.BandActive() && m_band) {
        const QPoint p = e->position().toPoint();
        m_graph.OnMouseMove(CDevicePoint{p.x(), p.y()});
        const CDevicePoint a = m_graph.m_ptFirst;
        // The pointer may be left of or above the first corner: from x 100 to x 40 the width is
        // -59, which normalized() turns into a proper rectangle.
        m_band->setGeometry(QRect(QPoint(a.x, a.y), p).normalized());
    }
    QAbstractScrollArea::mouseMoveEvent(e);
}

void CVemowinView::OnZoomIn() {
    m_graph.OnZoomIn();
    Redraw();
}

void CVemowinView::OnZoomOut() {
    m_graph.OnZoomOut();
    Redraw();
}

void CVemowinView::OnZoomWindow() {
    // Nothing is redrawn yet; that comes with the click on the second corner.
    m_graph.OnZoomWindow();
    if (m_band) m_band->hide();
}

void CVemowinView::OnZoomPrevious() {
    if (m_graph.OnZoomPrevious()) Redraw();
}

void CVemowinView::OnShowEllipses() {
    m_graph.OnShowEllipses();
    Redraw();
}

void CVemowinView::OnShowNames() {
    m_graph.OnShowNames();
    Redraw();
}

void CVemowinView::OnEqualScale() {
    m_graph.OnEqualScale();
    Redraw();
}

void CVemowinView::PrintTo(QPrinter* printer) {
    // The printable area in whole millimetres; the painter's origin is its
    // top-left corner.
    const QRectF page = printer->pageLayout().paintRect(QPageLayout::Millimeter);
    QPainter painter;
    // A printer that cannot be started leaves the graph untouched, as OnBeginPrinting has not run
    // yet.
    if (!painter.begin(printer)) return;
    // An inch is 254 tenths of a millimetre, so 600 dpi gives about 2.36 pixels for each tenth.
    const double pixelsPer01Mm = printer->resolution() / 254.0;
    // The casts drop the fraction, so a width of 190.7 mm counts as 190 and stays within the
    // printable area.
    m_graph.OnBeginPrinting(static_cast<int>(page.width()), static_cast<int>(page.height()));
    {
        CQtGraphPainter dc(painter, pixelsPer01Mm, true);
        m_graph.OnDraw(dc);
    }
    painter.end();
    m_graph.OnEndPrinting();
    Redraw();
}

}  // namespace vemo
