// The network graph's .MAP reader on a whole file, in degrees and in gon, and
// the drawing of what it read: fitted, zoomed in and printed on a page.
#include "fuzz/FuzzTarget.h"
#include "vemowin/shell/GraphDoc.h"
#include "vemowin/shell/GraphView.h"

namespace {

// Drawing goes nowhere: the run is after the arithmetic on the way there.
class CNullPainter : public vemo::IGraphPainter {
public:
    void SetPen(uint32_t) override {}
    void SetBrush(uint32_t, bool) override {}
    void SetFont(const vemo::CGraphFont&) override {}
    void SetTextColour(uint32_t) override {}
    void SetTextAlign(vemo::TextAlign) override {}
    void Line(vemo::CDevicePoint, vemo::CDevicePoint) override {}
    void Polyline(const std::vector<vemo::CDevicePoint>&) override {}
    void Polygon(const std::vector<vemo::CDevicePoint>&) override {}
    void Ellipse(vemo::CDevicePoint, vemo::CDevicePoint) override {}
    void Rectangle(vemo::CDevicePoint, vemo::CDevicePoint) override {}
    void Text(vemo::CDevicePoint, const std::string&) override {}
};

}  // namespace

VEMO_FUZZ_TARGET(read_map) {
    const std::string path = workspace.WriteInput("net.map", input);
    for (int angleUnitType : {1, 2}) {
        vemo::CVemowinDoc doc;
        if (!doc.OnOpenDocument(path, angleUnitType)) return;
        vemo::CGraphView view(doc);
        CNullPainter dc;
        view.OnSize(640, 480);
        view.ZoomAll();
        view.OnDraw(dc);
        view.OnZoomIn();
        view.OnDraw(dc);
        view.OnBeginPrinting(190, 277);
        view.OnDraw(dc);
        view.OnEndPrinting();
    }
}
