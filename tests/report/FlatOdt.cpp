/*
 * Turns a flat OpenDocument file into plain page, paragraph and table values that tests can
 * compare. ReadFlatOdt loads the text and has ParseXml build a node tree. Styles then indexes the
 * style nodes, and ReadBody walks the text, passing paragraphs to ReadParagraph and tables to
 * ReadTable, which ask Styles for the effective formatting. Styles keeps bare pointers into the
 * tree, so the tree must stay alive until the body has been read; the returned document holds
 * copies only. Problems such as an unclosed element or an unknown length unit are thrown as
 * std::runtime_error.
 */
#include "FlatOdt.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vemo::test {

// Looks at direct children only and returns the first match in document order. The pointer belongs
// to this node and lives no longer than it.
const XmlNode* XmlNode::Child(const std::string& n) const {
    for (const auto& c : children)
        if (c->name == n) return c.get();
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::Children(const std::string& n) const {
    std::vector<const XmlNode*> found;
    for (const auto& c : children)
        if (c->name == n) found.push_back(c.get());
    return found;
}

// An absent attribute and an empty one both give "", and callers treat both as not set.
std::string XmlNode::Attr(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
}

namespace {

// Encodes one code point in one to four bytes, the lead byte carrying the top bits and each
// further byte six more. For example 0x2006 takes the three-byte branch and becomes E2 80 86.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Replaces the five predefined XML entities and numeric references; "&#65;" and "&#x41;" both give
// "A". Used for text as well as attribute values.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t end = s.find(';', i);
        if (end == std::string::npos) throw std::runtime_error("bad entity");
        std::string e = s.substr(i + 1, end - i - 1);
        if (e == "amp")
            out += '&';
        else if (e == "lt")
            out += '<';
        else if (e == "gt")
            out += '>';
        else if (e == "quot")
            out += '"';
        else if (e == "apos")
            out += '\'';
        else if (e.size() > 1 && e[0] == '#')
            AppendUtf8(out, e[1] == 'x' ? std::strtoul(e.c_str() + 2, nullptr, 16)
                                        : std::strtoul(e.c_str() + 1, nullptr, 10));
        else
            throw std::runtime_error("unknown entity " + e);
        // Leaves i on the semicolon, which the loop's ++i then steps over.
        i = end;
    }
    return out;
}

// Recursive descent over one string: Content and Element call each other and share the cursor
// m_pos, which each leaves just past what it has consumed.
class Parser {
public:
    explicit Parser(const std::string& xml) : m_xml(xml) {}

    // The root element hangs below an artificial "#document" node, beside any blank text around
    // it, so callers fetch it with Child. The empty closing name tells Content that the end of
    // input is the proper end here.
    std::unique_ptr<XmlNode> Document() {
        auto root = std::make_unique<XmlNode>();
        root->name = "#document";
        Content(*root, "");
        return root;
    }

private:
    // Appends children to parent until the end tag named closing has been consumed. Running out of
    // input first is an error unless closing is empty.
    void Content(XmlNode& parent, const std::string& closing) {
        while (m_pos < m_xml.size()) {
            if (m_xml[m_pos] != '<') {
                size_t end = m_xml.find('<', m_pos);
                if (end == std::string::npos) end = m_xml.size();
                auto text = std::make_unique<XmlNode>();
                text->text = Unescape(m_xml.substr(m_pos, end - m_pos));
                parent.children.push_back(std::move(text));
                m_pos = end;
                continue;
            }
            // Comments must be tested before the general "<!" case, because a comment may contain
            // ">" and would otherwise end too early.
            if (m_xml.compare(m_pos, 4, "<!--") == 0) {
                m_pos = Expect("-->", m_pos) + 3;
            } else if (m_xml.compare(m_pos, 2, "<?") == 0 || m_xml.compare(m_pos, 2, "<!") == 0) {
                m_pos = Expect(">", m_pos) + 1;
            } else if (m_xml.compare(m_pos, 2, "</") == 0) {
                size_t end = Expect(">", m_pos);
                std::string name = m_xml.substr(m_pos + 2, end - m_pos - 2);
                if (name != closing) throw std::runtime_error("mismatched </" + name + ">");
                m_pos = end + 1;
                return;
            } else {
                parent.children.push_back(Element());
            }
        }
        if (!closing.empty()) throw std::runtime_error("unclosed <" + closing + ">");
    }

    // Expects m_pos on the "<" of a start tag. An element ending in "/>" returns at once without
    // children; otherwise Content reads up to and including the end tag.
    std::unique_ptr<XmlNode> Element() {
        auto node = std::make_unique<XmlNode>();
        ++m_pos;
        size_t nameEnd = m_xml.find_first_of(" \t\r\n/>", m_pos);
        node->name = m_xml.substr(m_pos, nameEnd - m_pos);
        m_pos = nameEnd;
        for (;;) {
            m_pos = m_xml.find_first_not_of(" \t\r\n", m_pos);
            if (m_pos == std::string::npos) throw std::runtime_error("unexpected end");
            if (m_xml.compare(m_pos, 2, "/>") == 0) {
                m_pos += 2;
                return node;
            }
            if (m_xml[m_pos] == '>') {
                ++m_pos;
                Content(*node, node->name);
                return node;
            }
            size_t eq = Expect("=", m_pos);
            std::string key = m_xml.substr(m_pos, eq - m_pos);
            // The character after "=" is taken as the quote and searched for again as the end of
            // the value, so single and double quotes both work and either may contain the other.
            // In a="b", eq is 1, the search starts at 3, close is 4 and the value is the one
            // character between.
            char quote = m_xml.at(eq + 1);
            size_t close = Expect(std::string(1, quote), eq + 2);
            node->attributes[key] = Unescape(m_xml.substr(eq + 2, close - eq - 2));
            m_pos = close + 1;
        }
    }

    size_t Expect(const std::string& what, size_t from) {
        size_t at = m_xml.find(what, from);
        if (at == std::string::npos) throw std::runtime_error("expected " + what);
        return at;
    }

    // A reference, not a copy: the string has to outlive the parser. The nodes keep their own
    // strings.
    const std::string& m_xml;
    size_t m_pos = 0;
};

// The properties of named styles, resolved through their parents.
class Styles {
public:
    // Accepts null, so a document without one of the style groups needs no check by the caller.
    // The key joins family and name because two families may use the same style name; when a key
    // is added twice, the later style wins.
    void Add(const XmlNode* container) {
        if (!container) return;
        for (const XmlNode* s : container->Children("style:style"))
            m_styles[s->Attr("style:family") + "/" + s->Attr("style:name")] = s;
        for (const XmlNode* s : container->Children("style:default-style"))
            m_defaults[s->Attr("style:family")] = s;
    }

    // Value of a property (element/attribute) of a style, through its parents
    // and the family's default style; "" when set nowhere.
    std::string Get(const std::string& family, const std::string& name, const std::string& element,
                    const std::string& attribute) const {
        std::string style = name;
        // The limit of 20 steps ends the walk even if parent styles refer to each other in a
        // circle.
        for (int depth = 0; !style.empty() && depth < 20; ++depth) {
            auto it = m_styles.find(family + "/" + style);
            if (it == m_styles.end()) break;
            if (const XmlNode* p = it->second->Child(element)) {
                std::string v = p->Attr(attribute);
                // An empty value counts as not set here, so the search goes on to the parent.
                if (!v.empty()) return v;
            }
            style = it->second->Attr("style:parent-style-name");
        }
        // Reached when the chain of parents ends, names an unknown style or hits the depth limit
        // without a value.
        auto d = m_defaults.find(family);
        if (d != m_defaults.end())
            if (const XmlNode* p = d->second->Child(element)) return p->Attr(attribute);
        return {};
    }

private:
    std::map<std::string, const XmlNode*> m_styles;
    std::map<std::string, const XmlNode*> m_defaults;
};

// Text of a paragraph, and the span style of its first text.
void CollectText(const XmlNode& node, std::string& text, std::string& firstSpanStyle,
                 const std::string& spanStyle) {
    for (const auto& c : node.children) {
        if (c->name.empty()) {
            // The "#" marks that the first text has been seen, even when it lies in no span. Text
            // in span T1 gives "T1#" and bare text gives "#", so a later span cannot take its
            // place; ReadParagraph cuts the mark off again.
            if (firstSpanStyle.empty() && !c->text.empty()) firstSpanStyle = spanStyle + "#";
            // LibreOffice's RTF reader puts a six-per-em space (U+2006) before
            // each blank of a run of blanks; what is seen is the blanks.
            std::string t = c->text;
            // U+2006 takes three bytes in UTF-8, hence erase(at, 3).
            for (size_t at; (at = t.find("\u2006")) != std::string::npos;) t.erase(at, 3);
            text += t;
        } else if (c->name == "text:s") {
            // A text:s element stands for text:c blanks, or for one when the attribute is absent.
            int n = c->Attr("text:c").empty() ? 1 : std::atoi(c->Attr("text:c").c_str());
            text.append(n, ' ');
        } else if (c->name == "text:tab") {
            text += '\t';
        } else if (c->name == "text:line-break") {
            text += '\n';
        } else if (c->name == "text:span") {
            CollectText(*c, text, firstSpanStyle, c->Attr("text:style-name"));
        } else {
            // Other elements are looked through, and their text keeps the style of the span around
            // them.
            CollectText(*c, text, firstSpanStyle, spanStyle);
        }
    }
}

OdtParagraph ReadParagraph(const XmlNode& p, const Styles& styles) {
    OdtParagraph para;
    std::string firstSpan;
    CollectText(p, para.text, firstSpan, "");
    std::string pstyle = p.Attr("text:style-name");
    std::string span = firstSpan.empty() ? "" : firstSpan.substr(0, firstSpan.size() - 1);
    // The span's style comes before the paragraph's own, as direct formatting overrides the
    // paragraph style. Without a span only the paragraph style is asked.
    auto textProp = [&](const std::string& attribute) {
        std::string v;
        if (!span.empty()) v = styles.Get("text", span, "style:text-properties", attribute);
        if (v.empty()) v = styles.Get("paragraph", pstyle, "style:text-properties", attribute);
        return v;
    };
    std::string size = textProp("fo:font-size");
    // LengthInPoints throws on an empty string, so a missing size is caught first and reported as
    // 0.
    para.fontSize = size.empty() ? 0 : LengthInPoints(size);
    std::string underline = textProp("style:text-underline-style");
    para.underline = !underline.empty() && underline != "none";
    para.align = styles.Get("paragraph", pstyle, "style:paragraph-properties", "fo:text-align");
    para.pageBreakBefore =
        styles.Get("paragraph", pstyle, "style:paragraph-properties", "fo:break-before") == "page";
    return para;
}

OdtTable ReadTable(const XmlNode& t, const Styles& styles) {
    OdtTable table;
    // Repeated column elements are expanded, so that columnWidths has one entry per grid column: a
    // column element repeated 3 times adds three equal widths.
    for (const XmlNode* c : t.Children("table:table-column")) {
        int repeat = c->Attr("table:number-columns-repeated").empty()
                         ? 1
                         : std::atoi(c->Attr("table:number-columns-repeated").c_str());
        std::string width = styles.Get("table-column", c->Attr("table:style-name"),
                                       "style:table-column-properties", "style:column-width");
        for (int i = 0; i < repeat; ++i)
            table.columnWidths.push_back(width.empty() ? 0 : LengthInPoints(width));
    }
    // Rows may lie directly in the table or inside header and row groups; both kinds are gathered
    // in document order so that row indexes run from top to bottom.
    std::vector<const XmlNode*> allRows;
    for (const auto& c : t.children) {
        if (c->name == "table:table-row") allRows.push_back(c.get());
        if (c->name == "table:table-header-rows" || c->name == "table:table-rows")
            for (const XmlNode* r : c->Children("table:table-row")) allRows.push_back(r);
    }
    for (const XmlNode* r : allRows) {
        std::vector<OdtCell> cells;
        for (const auto& c : r->children) {
            // Covered cells are kept as entries of their own, which keeps the index within a row
            // equal to the grid column, as OdtTable::At needs.
            if (c->name != "table:table-cell" && c->name != "table:covered-table-cell") continue;
            OdtCell cell;
            cell.covered = c->name == "table:covered-table-cell";
            if (!c->Attr("table:number-columns-spanned").empty())
                cell.columnSpan = std::atoi(c->Attr("table:number-columns-spanned").c_str());
            if (!c->Attr("table:number-rows-spanned").empty())
                cell.rowSpan = std::atoi(c->Attr("table:number-rows-spanned").c_str());
            cell.verticalAlign = styles.Get("table-cell", c->Attr("table:style-name"),
                                            "style:table-cell-properties", "style:vertical-align");
            bool first = true;
            for (const XmlNode* p : c->Children("text:p")) {
                OdtParagraph para = ReadParagraph(*p, styles);
                if (!first) cell.text += '\n';
                if (first) cell.align = para.align;
                cell.text += para.text;
                first = false;
            }
            int repeat = c->Attr("table:number-columns-repeated").empty()
                             ? 1
                             : std::atoi(c->Attr("table:number-columns-repeated").c_str());
            // A repeated cell is copied out for the same reason.
            for (int i = 0; i < repeat; ++i) cells.push_back(cell);
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

// Tables are not descended into, so text in cells stays out of doc.paragraphs. Other elements,
// such as sections, are searched through, which keeps their paragraphs in reading order.
void ReadBody(const XmlNode& node, const Styles& styles, OdtDocument& doc) {
    for (const auto& c : node.children) {
        if (c->name == "text:p" || c->name == "text:h")
            doc.paragraphs.push_back(ReadParagraph(*c, styles));
        else if (c->name == "table:table")
            doc.tables.push_back(ReadTable(*c, styles));
        else if (!c->name.empty())
            ReadBody(*c, styles, doc);
    }
}

std::string TrimBlanks(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::unique_ptr<XmlNode> ParseXml(const std::string& xml) {
    return Parser(xml).Document();
}

// strtod stops at the first character after the number, and the rest must be exactly a known unit.
// For example "2.54cm" gives 2.54 * 72 / 2.54 = 72 points.
double LengthInPoints(const std::string& length) {
    char* end = nullptr;
    double v = std::strtod(length.c_str(), &end);
    std::string unit = end;
    if (unit == "pt") return v;
    if (unit == "cm") return v * 72.0 / 2.54;
    if (unit == "mm") return v * 72.0 / 25.4;
    if (unit == "in" || unit == "inch") return v * 72.0;
    if (unit == "pc") return v * 12.0;
    throw std::runtime_error("unknown length " + length);
}

// The result points into paragraphs and becomes invalid when that vector changes or the document
// is destroyed.
const OdtParagraph* OdtDocument::Find(const std::string& text) const {
    for (const OdtParagraph& p : paragraphs)
        if (TrimBlanks(p.text) == text) return &p;
    return nullptr;
}

OdtDocument ReadFlatOdt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string xml = buffer.str();
    // Owns every node that styles will point to, so it must live until ReadBody has finished.
    auto root = ParseXml(xml);
    const XmlNode* office = root->Child("office:document");
    if (!office) throw std::runtime_error(path + " is not a flat OpenDocument");
    Styles styles;
    // Automatic styles are added last and so win over a named style with the same family and name.
    for (const char* group : {"office:styles", "office:automatic-styles"}) {
        styles.Add(office->Child(group));
    }
    OdtDocument doc;
    // The first page layout that states a width supplies the page size and margins. It must state
    // the height and both side margins too, since LengthInPoints throws on an empty value. If no
    // layout has a width, the four numbers stay 0.
    if (const XmlNode* automatic = office->Child("office:automatic-styles"))
        for (const XmlNode* layout : automatic->Children("style:page-layout"))
            if (const XmlNode* p = layout->Child("style:page-layout-properties");
                p && !p->Attr("fo:page-width").empty()) {
                doc.pageWidth = LengthInPoints(p->Attr("fo:page-width"));
                doc.pageHeight = LengthInPoints(p->Attr("fo:page-height"));
                doc.marginLeft = LengthInPoints(p->Attr("fo:margin-left"));
                doc.marginRight = LengthInPoints(p->Attr("fo:margin-right"));
                break;
            }
    if (const XmlNode* body = office->Child("office:body"))
        if (const XmlNode* text = body->Child("office:text")) ReadBody(*text, styles, doc);
    return doc;
}

}  // namespace vemo::test
