// Reading a flat OpenDocument text (.fodt), the form LibreOffice converts the
// reports to in the tests: page layout, paragraphs with their effective
// formatting, and tables with their cells and spans.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vemo::test {

struct XmlNode {
    std::string name;  // empty for a text node
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<XmlNode>> children;

    const XmlNode* Child(const std::string& name) const;
    std::vector<const XmlNode*> Children(const std::string& name) const;
    std::string Attr(const std::string& key) const;
};

// Parses XML (elements, attributes, text, entities, comments, processing
// instructions); throws std::runtime_error when it is not well formed.
std::unique_ptr<XmlNode> ParseXml(const std::string& xml);

struct OdtParagraph {
    std::string text;        // tabs as '\t'
    double fontSize = 0;     // points, of the first text run
    bool underline = false;  // of the first text run
    std::string align;       // "center", "start", ... ("" when not set)
    bool pageBreakBefore = false;
};

struct OdtCell {
    std::string text;  // paragraphs joined by '\n'
    int columnSpan = 1;
    int rowSpan = 1;
    bool covered = false;
    std::string align;  // of the first paragraph
    std::string verticalAlign;
};

struct OdtTable {
    std::vector<double> columnWidths;        // points
    std::vector<std::vector<OdtCell>> rows;  // covered cells included
    // Number of grid columns.
    size_t Columns() const { return columnWidths.size(); }
    // The text of grid cell (row, column), both from 0.
    const OdtCell& At(size_t row, size_t column) const { return rows.at(row).at(column); }
};

struct OdtDocument {
    double pageWidth = 0, pageHeight = 0;    // points
    double marginLeft = 0, marginRight = 0;  // points
    std::vector<OdtParagraph> paragraphs;    // outside tables, in order
    std::vector<OdtTable> tables;
    // The paragraph whose text (trimmed) is text, or nullptr.
    const OdtParagraph* Find(const std::string& text) const;
};

OdtDocument ReadFlatOdt(const std::string& path);

// A length such as "2.117cm", "60pt", "0.5in" or "12mm" in points.
double LengthInPoints(const std::string& length);

}  // namespace vemo::test
