// The field-book conversions: a plane-height raw file (.PG0) into a plane
// observation file "<base>.in2" and a levelling observation file
// "<base>.in1", and a levelling raw file (.SZ0) into "<base>.in1". The
// known points and heights are left for the user to add in the editor.
#pragma once

#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/tools/convert/FieldBookStations.h"

namespace vemo {

class CTextWriter;

// The values of the .PG0 header the conversion uses.
struct FieldBookConstants {
    double directionSigma = 0.0;  // arc seconds, from the instrument class
    float refraction = 0.0f;      // k
    float addConstant = 0.0f;     // millimetres
    float multConstant = 0.0f;    // ppm
    float meteoConstant = 0.0f;   // K, ppm
    float meteoPressure = 0.0f;   // Cp, units of 10⁻⁴
};

// Reads the constants from the 14 header records.
FieldBookConstants ReadFieldBookConstants(const std::vector<FieldBookRecord>& header);

// Writes one station: its directions and reduced distances to the plane
// file and the height differences to the levelling file. Returns the number
// of levelling lines written.
int WriteFieldBookStation(FieldBookStation& station, const FieldBookConstants& constants,
                          CTextWriter& in2, CTextWriter& in1);

// The plane-height conversion. edmConstant (mm) and edmScale (ppm) go into
// the precision line. Returns the files to show (the .in2, then the .in1 when
// it holds lines); empty after a reported failure.
std::vector<std::string> ConvertFieldBookData(Progress& progress, const std::string& rawPath,
                                              const std::string& base, double edmConstant,
                                              double edmScale);

// The levelling conversion into "<base>.in1". Returns the file to show; empty
// after a reported failure.
std::vector<std::string> ConvertFieldBookLevelData(Progress& progress, const std::string& rawPath,
                                                   const std::string& base);

}  // namespace vemo
