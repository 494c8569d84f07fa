// A painter that records what the network graph draws, in device units.
#pragma once

#include <string>
#include <vector>

#include "vemowin/shell/GraphPainter.h"

namespace vemo::test {

// Keeps drawing as data, so a test can check what was drawn without any pixels. The setters only
// change the current state; each drawing method goes through Add, which copies that state into a
// new record, so a later SetPen leaves earlier records alone. Records stay in drawing order, and
// Of picks out those of one kind.
struct DrawCall {
    std::string op;  // "line", "polyline", "polygon", "ellipse", "rect", "text"
    std::vector<CDevicePoint> points;
    std::string text;
    CGraphFont font;
    uint32_t pen = 0, brush = 0, textColour = 0;
    TextAlign align = TextAlign::LeftBaseline;
};

class RecordingPainter : public IGraphPainter {
public:
    void SetPen(uint32_t c) override { m_pen = c; }
    // The second argument is not recorded.
    void SetBrush(uint32_t c, bool) override { m_brush = c; }
    void SetFont(const CGraphFont& f) override { m_font = f; }
    void SetTextColour(uint32_t c) override { m_text = c; }
    void SetTextAlign(TextAlign a) override { m_align = a; }
    void Line(CDevicePoint a, CDevicePoint b) override { Add("line", {a, b}); }
    void Polyline(const std::vector<CDevicePoint>& p) override { Add("polyline", p); }
    void Polygon(const std::vector<CDevicePoint>& p) override { Add("polygon", p); }
    void Ellipse(CDevicePoint a, CDevicePoint b) override { Add("ellipse", {a, b}); }
    void Rectangle(CDevicePoint a, CDevicePoint b) override { Add("rect", {a, b}); }
    void Text(CDevicePoint at, const std::string& t) override { Add("text", {at}, t); }

    std::vector<DrawCall> calls;
    std::vector<DrawCall> Of(const std::string& op) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

private:
    void Add(const char* op, std::vector<CDevicePoint> p, std::string text = {}) {
        // The values must follow the order of DrawCall's members: pen, brush and text colour share
        // one type, so a swap would still compile.
        calls.push_back(
            DrawCall{op, std::move(p), std::move(text), m_font, m_pen, m_brush, m_text, m_align});
    }
    uint32_t m_pen = 0, m_brush = 0, m_text = 0;
    CGraphFont m_font;
    TextAlign m_align = TextAlign::LeftBaseline;
};

}  // namespace vemo::test
