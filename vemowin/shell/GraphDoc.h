// The document of a network-graph window: the points of a .MAP file with
// their error ellipses and the observed lines, the network's bounds, the plot
// scales for a default sheet and the magnification of the ellipses. Read-only:
// it is never saved. A plain class, read and checked without a screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vemo {

class CTextReader;

// One observed line: indices of its two points and its type letter ('L'
// direction, 'S' distance, 'A' azimuth; another letter draws no mark).
struct CGraphLine {
    int nFrom = 0;
    int nTo = 0;
    int cType = 0;
};

class CVemowinDoc {
public:
    CVemowinDoc() { SetDefaultPlotParameters(); }

    // Reads the file; false after the user was told why (the file, and the
    // line where a line is at fault). angleUnitType 1 reads the ellipses'
    // orientation as packed degrees, 2 as packed gon.
    bool OnOpenDocument(const std::string& path, int angleUnitType);
    // Paper 210 × 297 mm, margins and title height 10 mm.
    void SetDefaultPlotParameters();

    const std::string& PathName() const { return m_strPathName; }

    int m_nKnown = 0;  // the first m_nKnown points are known points
    int m_nPoint = 0;
    std::vector<std::string> m_strNames;  // upper case (ASCII letters only)
    std::vector<double> m_dX, m_dY;       // metres, X north, Y east
    std::vector<float> m_fE, m_fF;        // semi-axes of the error ellipse, centimetres
    std::vector<float> m_fT;              // azimuth of the semi-major axis, radians
    std::vector<CGraphLine> m_lines;
    int m_nLineCount = 0;
    std::string m_strNetName;  // the file's title without extension

    double m_dMinX = 0, m_dMinY = 0, m_dMaxX = 0, m_dMaxY = 0;  // metres
    // The plot box, millimetres from the paper's left and bottom edges.
    double m_dPlotLeft = 0, m_dPlotBottom = 0, m_dPlotRight = 0, m_dPlotTop = 0;
    // Magnification of the ellipses; 0 when no point has an ellipse to draw.
    double m_dEllipseScale = 0;
    double m_dScale = 0, m_dScaleX = 0, m_dScaleY = 0;  // metres per plot millimetre
    double m_dPaperWidth = 0, m_dPaperHeight = 0;       // millimetres
    double m_dMarginLeft = 0, m_dMarginRight = 0, m_dMarginBottom = 0, m_dMarginTop = 0;
    double m_dTitleHeight = 0;

    // The smallest scale an axis gets, metres per plot millimetre: a network
    // without extent along an axis (one point, or points on one line) still
    // has a scale to draw with.
    static constexpr double kMinScale = 0.01;

private:
    bool ReadPoints(CTextReader& file, int angleUnitType);
    bool ReadLines(CTextReader& file);
    void ComputeScales();
    bool LineError(int line) const;
    bool EndedEarly(int lastLine) const;

    std::string m_strPathName;
};

// The .MAP to draw, chosen in a file dialog starting in the data folder; the
// data folder follows the choice. nullopt when the user cancels.
std::optional<std::string> ChooseNetworkGraphFile();

}  // namespace vemo
