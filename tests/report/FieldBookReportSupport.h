// What the record-book tests share: the example field books copied into a
// folder, and cell texts compared with their blanks squeezed (the books pad
// their columns with blanks the word processor may keep or fold).
#pragma once

#include <string>

#include "Converted.h"
#include "ReportTestSupport.h"

namespace vemo::test {

// Runs of blanks become one blank, and the ends are trimmed.
inline std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Copies the example field book title.ext and its companion files (exts)
// into folder; the field book's path.
inline std::string CopyExampleBook(const std::string& folder, const std::string& title,
                                   const std::string& ext,
                                   std::initializer_list<const char*> companions) {
    for (const char* companion : companions)
        std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + title + companion,
                                   folder + title + companion,
                                   std::filesystem::copy_options::overwrite_existing);
    std::string path = folder + title + ext;
    std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + title + ext, path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

// The first paragraph outside tables whose squeezed text contains fragment.
inline const OdtParagraph* FindContaining(const OdtDocument& doc, const std::string& fragment) {
    for (const OdtParagraph& p : doc.paragraphs)
        if (Squeezed(p.text).find(fragment) != std::string::npos) return &p;
    return nullptr;
}

}  // namespace vemo::test
