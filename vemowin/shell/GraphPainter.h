// What the network graph draws with: device coordinates in whole units
// (screen pixels, or 0.1 mm on paper), a pen, a brush, a font and text. The
// window and the printer carry it out with Qt; tests record the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

struct CDevicePoint {
    int x = 0;
    int y = 0;
    bool operator==(const CDevicePoint&) const = default;
};

// Colours as 0x00BBGGRR, the way the drawing code names them.
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kWhite = 0xFFFFFF;

enum class TextAlign { BottomCenter, TopCenter, LeftBaseline };

struct CGraphFont {
    std::string face;
    int height = 0;  // device units: below 0 the character height, above 0 the cell height
    int weight = 400;
    bool italic = false;
    bool operator==(const CGraphFont&) const = default;
};

class IGraphPainter {
public:
    virtual ~IGraphPainter() = default;
    // A solid pen of the thinnest width.
    virtual void SetPen(uint32_t colour) = 0;
    // A solid brush; hollow draws outlines only.
    virtual void SetBrush(uint32_t colour, bool hollow = false) = 0;
    virtual void SetFont(const CGraphFont& font) = 0;
    virtual void SetTextColour(uint32_t colour) = 0;
    virtual void SetTextAlign(TextAlign align) = 0;

    virtual void Line(CDevicePoint from, CDevicePoint to) = 0;
    virtual void Polyline(const std::vector<CDevicePoint>& points) = 0;
    // Outlined with the pen, filled with the brush.
    virtual void Polygon(const std::vector<CDevicePoint>& points) = 0;
    virtual void Ellipse(CDevicePoint corner1, CDevicePoint corner2) = 0;
    virtual void Rectangle(CDevicePoint corner1, CDevicePoint corner2) = 0;
    virtual void Text(CDevicePoint at, const std::string& utf8) = 0;
};

}  // namespace vemo
