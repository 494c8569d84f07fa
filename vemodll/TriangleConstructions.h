// Observation lookups and plane constructions with which the approximate
// coordinates are built one point at a time. They work on the record kept by
// SetPathAndReaddataObject and write X[P], Y[P] of it. Every construction
// returns false, and leaves the record as it was, when its result would not
// be a number or would rest on an angle or distance that was not observed.
#pragma once

#include <vector>

#include "vemodll/VemoDll.h"

// Number of distinct consecutive targets in the station's list (1 for a
// station of at most one observation).
int CountStationTargets(int station);
// Nearest targets before and after target in the station's list that are
// not in the given group; -5 where there is none.
void GetNeighbourTargets(int station, int target, int& prev, int& next, int group);
// Angles d0 (at S, T→P), d1 (at T, S→P), d2 (at P, T→S) in radians and
// distances d3 (S–P), d4 (T–P) in metres; angleCode counts the angles, or is
// -4 / -5 when d0 holds an azimuth from S / T to P instead.
void GetTriangleData(int S, int T, int P, double data[5], int& angleCode, int& distanceCount);

bool CalculateForwardIntersection(int A, int B, int P, double alpha, double beta);
bool CalculateDistanceIntersection(int A, int B, int P, double dA, double dB);
bool CalculatePolarPoint(int ref, int station, int P, double distance, double angle);
bool CalculateTriangleIntersection(int S, int T, int P, const double data[5]);
bool CalculateTrianglePoint(int S, int T, int P, const double data[5], int angleCode);

// angle: an angle of triangle A, B, P at A or B; distance: the side opposite
// it. third: the angle at the other end of AB.
bool CalculateSineRuleAngle(int A, int B, double angle, double distance, double& third);
// angle: the angle at P; distance: one side to P. first: the angle opposite
// that side; third: the remaining angle.
bool CalculateSineRuleAngles(int A, int B, double angle, double distance, double& first,
                             double& third);

// Constructions of the free-point and triangle sweeps; the lists hold
// observation indices in list order.
bool CalculateDirectionDistancePoint(int p, const std::vector<int>& directions,
                                     const std::vector<int>& distances);
bool CalculateResection(int p, const std::vector<int>& directions);
bool CalculateThreeDistancePoint(int p, const std::vector<int>& points,
                                 const std::vector<double>& distances);
bool CalculateTriangleStep(int A, int B, int P);
