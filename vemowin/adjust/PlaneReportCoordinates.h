// Point precision and the coordinate and side lines shared by the plane
// report and the .map.
#pragma once

class CPlaneAdjust;

struct CPointPrecision {
    double mx = 0, my = 0, mp = 0;  // centimetres
    double e = 0, f = 0;            // semi-axes of the error ellipse, centimetres
    double t = 0;                   // azimuth of the major semi-axis, radians
};

// Precision of unknown point p with the current sigma0.
CPointPrecision PointPrecision(CPlaneAdjust& adj, int p);
// The first unknown point with the largest MP; −1 when there is none.
int WeakestPoint(CPlaneAdjust& adj);
// Point p's line in the coordinate section: name, X, Y, and for an unknown
// point its precision.
void WritePointLine(CPlaneAdjust& adj, int p);
// Column titles of the side listing in the report's angle unit.
void WriteSideHeader(CPlaneAdjust& adj);
