// The network-graph window's view: paints the graph of its document, turns
// mouse, scroll-bar and size events into the graph's own operations, and
// prints. Every number comes from CGraphView.
#pragma once

#include <QAbstractScrollArea>
#include <memory>

#include "vemowin/shell/GraphDoc.h"
#include "vemowin/shell/GraphView.h"

class QPrinter;
class QRubberBand;

namespace vemo {

class CVemowinView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Takes the document, already read.
    explicit CVemowinView(std::unique_ptr<CVemowinDoc> doc, QWidget* parent = nullptr);
    ~CVemowinView() override;

    CVemowinDoc* GetDocument() const { return m_doc.get(); }
    CGraphView& Graph() { return m_graph; }

    void OnZoomIn();
    void OnZoomOut();
    void OnZoomWindow();
    void OnZoomPrevious();
    void OnShowEllipses();
    void OnShowNames();
    void OnEqualScale();
    // Prints one page: frame, title, legend and the graph at print scales;
    // the screen picture is as it was afterwards.
    void PrintTo(QPrinter* printer);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnScrollAction(Qt::Orientation orientation, int action);
    // Puts the graph's scroll ranges and positions on the scroll bars.
    void SyncScrollBars();
    void Redraw();

    std::unique_ptr<CVemowinDoc> m_doc;
    CGraphView m_graph;
    QRubberBand* m_band = nullptr;
    bool m_bFitted = false;
    bool m_bSyncing = false;
};

}  // namespace vemo
