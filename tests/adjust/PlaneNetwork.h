// Test networks for the plane engine and an independent dense least-squares
// solution of the same model, written here without the engine's code:
// directions with an explicit orientation unknown per station, distances and
// azimuths with weights σ0²/σ², fixed azimuths and sides as Lagrange
// conditions, Gauss–Newton iteration and a dense bordered normal matrix.
#pragma once

#include <string>
#include <vector>

class CRead;

namespace planetest {

struct NetPoint {
    std::string name;
    double x, y;  // metres, true coordinates
};

struct NetObs {
    int from, to;
    char type;           // 'L', 'S', 'A'
    double noise = 0.0;  // added to the exact value: arc seconds (L, A) or centimetres (S)
    double sigma = -1;   // own sigma (arc seconds or centimetres, group 0); −1: from the group
    int group = 1;       // 1-based precision group when sigma is −1
};

struct Network {
    std::vector<NetPoint> points;  // known points first
    int nKnown = 0;
    std::vector<NetObs> obs;
    std::vector<float> dirSigma{1.0f}, distA{2.0f}, distB{2.0f};  // per group
};

// Fills the record: names, known coordinates, observations grouped by station
// (stable order), values computed exactly from the true coordinates plus noise,
// directions reduced to the station's first and brought into [0, 2π), and
// approximate coordinates equal to the truth shifted by shift metres in a
// fixed pattern (unknown points only).
void LoadNetwork(const Network& net, CRead& record, double shift);

struct DenseResult {
    std::vector<double> X, Y;  // adjusted coordinates of all points, metres
    double pvv = 0.0;          // Σ p·v·v, v in arc seconds and centimetres
    int redundancy = 0;
    std::vector<std::vector<double>> Qxx;  // coordinate cofactors, centimetres²
    std::vector<double> dirRedundancy;     // per direction, station and observation order
    // Every observation that is no condition, station and observation order:
    // its index in the record, its residual (arc seconds or centimetres) and
    // the cofactor matrix of these residuals, P⁻¹ − A·Q·A'.
    std::vector<int> rowObs;
    std::vector<double> v;
    std::vector<std::vector<double>> Qvv;
    bool ok = false;
};

// Solves the network held in the record (merged distances, marked negative,
// are skipped) from the approximate coordinates X0, Y0. Weights σ0²/σ² (σ0
// the first group's direction sigma), or 1 for every observation.
DenseResult DenseAdjust(const CRead& record, const std::vector<double>& X0,
                        const std::vector<double>& Y0, bool unitWeights = false);

// Solves A·x = b by Gaussian elimination with partial pivoting.
std::vector<double> DenseSolve(std::vector<std::vector<double>> A, std::vector<double> b);
// Inverse of a square matrix (column by column with DenseSolve).
std::vector<std::vector<double>> DenseInverse(const std::vector<std::vector<double>>& A);

// Small networks used by several tests (known points first).
Network Triangulation(bool noisy);
Network Trilateration(bool noisy);
Network Traverse(bool noisy);
Network Combined(bool noisy);
// A grid of nx × ny stations 500 m apart, the two far corners known; every
// station observes directions to its row and column neighbours and the
// distances to the neighbours east and north.
Network Grid(int nx, int ny, bool noisy);
// A detail survey: the known station S, oriented on the known O1 and O2,
// observes a direction and a distance to the new station Q and to 40 new
// points; Q observes S and the first 20 of them again; the known O1 sets up
// with four directions. The sets of S (43 directions) and Q (21) are large,
// O1's is small.
Network DetailSurvey(bool noisy);

}  // namespace planetest
