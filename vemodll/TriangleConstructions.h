// Observation lookups and plane constructions with which the approximate
// coordinates are built one point at a time. They work on the record kept by
// SetPathAndReaddataObject and write X[P], Y[P] of it. Every construction
// returns false, and leaves the record as it was, when its result would not
// be a number or would rest on an angle or distance that was not observed.
#pragma once

#include <vector>

#include "vemodll/ApproxState.h"
#include "vemodll/ApproxStationFront.h"
#include "vemodll/VemoDll.h"

// Number of distinct consecutive targets in the station's list (1 for a
// station of at most one observation).
int CountStationTargets(int station);
// Nearest targets before and after target in the station's list that are
// not in the given group; kNoPoint where there is none. A front that holds
// the station and group walks over runs of the group in one step.
void GetNeighbourTargets(int station, int target, int& prev, int& next, int group,
                         vemo::approx::CStationFront* front = nullptr);

// What ties P to the base side S–T: the number of observed angles, or, when
// there is none, an azimuth from S or from T to P along a measured distance.
enum class TriangleTie {
    NoAngle = 0,  // the angle counts are the values 0 to 3
    OneAngle = 1,
    TwoAngles = 2,
    ThreeAngles = 3,
    AzimuthFromS,
    AzimuthFromT
};

// The observations of the triangle S, T, P; an angle not observed or a
// distance not measured is below 0.
struct TriangleData {
    double angleAtS = vemo::approx::kNoAngle;      // radians, clockwise at S from T to P
    double angleAtT = vemo::approx::kNoAngle;      // radians, clockwise at T from S to P
    double angleAtP = vemo::approx::kNoAngle;      // radians, clockwise at P from T to S
    double distanceS = vemo::approx::kNoDistance;  // metres, S–P
    double distanceT = vemo::approx::kNoDistance;  // metres, T–P
    double azimuth = 0.0;                          // radians, from S or T to P under an azimuth tie
    TriangleTie tie = TriangleTie::NoAngle;
    int distanceCount = 0;  // measured distances among the two

    bool ByAzimuth() const {
        return tie == TriangleTie::AzimuthFromS || tie == TriangleTie::AzimuthFromT;
    }
};
TriangleData GetTriangleData(int S, int T, int P);

bool CalculateForwardIntersection(int A, int B, int P, double alpha, double beta);
bool CalculateDistanceIntersection(int A, int B, int P, double dA, double dB);
bool CalculatePolarPoint(int ref, int station, int P, double distance, double angle);
// Two or three angles.
bool CalculateTriangleIntersection(int S, int T, int P, const TriangleData& data);
// One angle with a distance, or an azimuth with its distance.
bool CalculateTrianglePoint(int S, int T, int P, const TriangleData& data);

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
