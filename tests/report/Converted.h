// The documents the tests have LibreOffice read back. Every test file
// registers the documents it wants to see with RegisterConversion; the first
// call of Converted builds all of them and converts them in one run of
// LibreOffice (one run per set of documents: test processes that build the
// same documents share the converted files through a cache in the build
// tree).
#pragma once

#include <functional>
#include <string>

#include "FlatOdt.h"

namespace vemo::test {

// build writes the document into folder and returns its path.
using DocumentBuilder = std::function<std::string(const std::string& folder)>;

// Registers a document under name; returns true so it can initialise a
// static.
bool RegisterConversion(const std::string& name, DocumentBuilder build);

// True when LibreOffice is installed.
bool LibreOfficeAvailable();

// The document registered under name as LibreOffice read it.
const OdtDocument& Converted(const std::string& name);

// The page every report sets up: A4 with left and right margins of 60 points.
void ExpectReportPage(const OdtDocument& doc);
// A centred, underlined title of size points.
void ExpectTitle(const OdtDocument& doc, const std::string& text, double size);
// A heading cell spanning rows × columns of the grid.
void ExpectHeading(const OdtCell& cell, const std::string& text, int rows, int columns);

}  // namespace vemo::test

// Skips the test when LibreOffice is not installed (CI installs it).
#define REQUIRE_LIBREOFFICE()                                         \
    do {                                                              \
        if (!vemo::test::LibreOfficeAvailable())                      \
            GTEST_SKIP() << "LibreOffice (soffice) is not installed"; \
    } while (0)
