// What a fit through common points hands its report writer: every number
// already computed, so the writer only formats.
#pragma once

#include <string>
#include <vector>

class CCoordTransform;

struct TransformResult {
    // Per point (common points first): converted coordinates, metres.
    std::vector<double> convX, convY, convZ;
    // Per point: a common point's residual (new − converted), or the
    // correction spread onto a point to convert, metres.
    std::vector<double> vx, vy, vz;
    double m0 = 1.0;            // unit-weight error, metres
    std::string parameterText;  // the method's parameter lines
};

// Residuals of the common points and the corrections spread onto the other
// points, weighted by d^−1.5 over the distance d between converted positions.
void SpreadResiduals(const CCoordTransform& t, int dimension, TransformResult& result);

// √(V'PV / r) over the common points' residuals; 1 when r < 1.
double UnitWeightError(const TransformResult& result, int common, int redundancy);

// Writes the report of a plane (dimension 2) or spatial (3) fit to
// t.m_strOutputPath; false after telling the user it could not be written.
bool WriteTransformReport(const CCoordTransform& t, int dimension, const TransformResult& result);
