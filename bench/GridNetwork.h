// The benchmarks' plane network: an nx × ny grid in which every station
// observes directions to its four neighbours and distances to the neighbours
// east and north; two far corners are known.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadFree.h"

// Fills readPlane with an nx × ny grid 500 m apart; observations are exact
// plus a small deterministic error, approximate coordinates a centimetre off.
inline void MakeGrid(int nx, int ny) {
    CRead& r = readPlane;
    r = CRead();
    const int n = nx * ny, last = n - 1;
    auto index = [&](int k) { return k == 0 ? 0 : k == last ? 1 : k + 1; };
    r.m_nPoint = n;
    r.m_nKnown = 2;
    r.m_nGroup = 1;
    r.m_fDirSigma = {1.0f};
    r.m_fDistA = {2.0f};
    r.m_fDistB = {2.0f};
    r.m_strNames.resize(n);
    r.m_dX.resize(n), r.m_dY.resize(n);
    r.m_nFirstObs.resize(n), r.m_nLastObs.resize(n);
    std::vector<double> X(n), Y(n);
    for (int k = 0; k < n; ++k) {
        const int p = index(k);
        X[p] = 500.0 * (k / nx), Y[p] = 500.0 * (k % nx);
        r.m_strNames[p] = "G" + std::to_string(k);
        const double off = p < 2 ? 0.0 : 0.01;
        r.m_dX[p] = X[p] + off, r.m_dY[p] = Y[p] - off;
    }
    for (int p = 0; p < 2; ++p) {
        r.m_strKnownNames.push_back(r.m_strNames[p]);
        r.m_dKnownX.push_back(X[p]), r.m_dKnownY.push_back(Y[p]);
    }
    // Stations in point order, so each station's observations are contiguous.
    std::vector<int> node(n);
    for (int k = 0; k < n; ++k) node[index(k)] = k;
    // Field-book noise: continuous, the same for every run of a benchmark,
    // rounded as an .IN2 file prints it (0.1 arc second, 0.1 mm).
    std::mt19937 noiseSource(7919);
    std::uniform_real_distribution<double> unitNoise(-1.0, 1.0);
    for (int p = 0; p < n; ++p) {
        const int k = node[p], row = k / nx, col = k % nx;
        const int around[4][2] = {{row, col + 1}, {row + 1, col}, {row, col - 1}, {row - 1, col}};
        r.m_nFirstObs[p] = static_cast<int>(r.m_dObs.size());
        // Directions are reduced to the set's first one; an azimuth just below
        // north (0 less the noise) is a valid first direction, so "none yet"
        // is a flag rather than a negative value.
        bool haveFirst = false;
        double first = 0.0;
        for (int e = 0; e < 4; ++e) {
            const int rr = around[e][0], cc = around[e][1];
            if (rr < 0 || rr >= ny || cc < 0 || cc >= nx) continue;
            const int t = index(rr * nx + cc);
            const double dx = X[t] - X[p], dy = Y[t] - Y[p];
            const double noise = std::round(unitNoise(noiseSource) * 10.0) / 10.0;  // arc seconds
            const double a = Azimuth(dx, dy) + noise / CPlaneAdjust::kRho;
            if (!haveFirst) first = a, haveFirst = true;
            double reduced = std::fmod(a - first, 2 * M_PI);
            if (reduced < 0) reduced += 2 * M_PI;
            r.m_cObsType.push_back('L');
            r.m_dObs.push_back(reduced);
            r.m_dSigma.push_back(1.0);
            r.m_nTarget.push_back(t);
            if (e >= 2) continue;
            r.m_cObsType.push_back('S');
            r.m_dObs.push_back(std::round((std::hypot(dx, dy) + noise * 0.002) * 1e4) / 1e4);
            r.m_dSigma.push_back(0.3);
            r.m_nTarget.push_back(t);
        }
        r.m_nLastObs[p] = static_cast<int>(r.m_dObs.size()) - 1;
    }
    r.m_nObs = static_cast<int>(r.m_dObs.size());
    r.m_nObsGroup.assign(r.m_nObs, 1);
    r.m_fObsA.assign(r.m_nObs, -9999.0f), r.m_fObsB.assign(r.m_nObs, -9999.0f);
    for (int j = 0; j < r.m_nObs; ++j) r.m_strTargets.push_back(r.m_strNames[r.m_nTarget[j]]);
}

// The grid moved into the free record: no known points, weights 1,
// coordinates reduced by their mean, as the .XY0 reader leaves them.
inline void MakeFreeGrid(int nx, int ny) {
    MakeGrid(nx, ny);
    readPlaneFree = CReadFree();
    static_cast<CPlaneRecord&>(readPlaneFree) = readPlane;
    CReadFree& r = readPlaneFree;
    r.m_nKnown = 0;
    r.m_strKnownNames.clear();
    r.m_dKnownX.clear(), r.m_dKnownY.clear();
    r.m_fDatumWeight.assign(r.m_nPoint, 1.0f);
    double sx = 0, sy = 0;
    for (int p = 0; p < r.m_nPoint; ++p) sx += r.m_dX[p], sy += r.m_dY[p];
    r.m_dMeanX = sx / r.m_nPoint, r.m_dMeanY = sy / r.m_nPoint;
    for (int p = 0; p < r.m_nPoint; ++p) r.m_dX[p] -= r.m_dMeanX, r.m_dY[p] -= r.m_dMeanY;
}

// The grid with two precision groups: the directions of every other station
// and every other distance in group 2, whose a-priori sigmas are 1.5 times
// too large.
inline void MakeTwoGroupGrid(int nx, int ny) {
    MakeGrid(nx, ny);
    CRead& r = readPlane;
    r.m_nGroup = 2;
    r.m_fDirSigma = {1.0f, 1.5f};
    r.m_fDistA = {2.0f, 3.0f};
    r.m_fDistB = {2.0f, 3.0f};
    int distances = 0;
    for (int p = 0; p < r.m_nPoint; ++p) {
        if (!r.IsStation(p)) continue;
        for (int j = r.m_nFirstObs[p]; j <= r.m_nLastObs[p]; ++j) {
            const int g = r.m_cObsType[j] == 'L' ? 1 + p % 2 : 1 + distances++ % 2;
            r.m_nObsGroup[j] = g;
            if (g == 2) r.m_dSigma[j] *= 1.5;
        }
    }
}

// A data folder of its own for one benchmark run (named by prefix and the
// process), where the engines write the grid's result files at a 0.1 cm
// iteration limit.
inline std::filesystem::path GridDataFolder(const std::string& prefix) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    strDataPath = dir.string() + "/";
    strNetName = "grid";
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    return dir;
}

// readPlane (from MakeGrid) as an .IN2 file with exact observations from the
// grid's true coordinates (the engine's work is the same; the approximate
// coordinates are found from the observations as the command does):
// directions packed D.MMSS, distances in metres, one precision group; the
// known points with the east neighbour of the first corner (whose distance
// from the corner is left out: the reader refuses a distance between known
// points). The stations come in point order, or in the order given.
inline void WriteGridFile(const std::string& path, std::vector<int> stations = {}) {
    const CRead& r = readPlane;
    auto x = [&](int p) { return r.m_dX[p] - (p < 2 ? 0.0 : 0.01); };
    auto y = [&](int p) { return r.m_dY[p] + (p < 2 ? 0.0 : 0.01); };
    std::string text = "1.0 2 2 1\n";
    for (int p : {0, 1, 2})
        text += vemo::FormatText("%s %.4f %.4f\n", r.m_strNames[p].c_str(), x(p), y(p));
    text += "\n";
    if (stations.empty())
        for (int p = 0; p < r.m_nPoint; ++p) stations.push_back(p);
    for (int p : stations) {
        text += r.m_strNames[p] + "\n";
        double first = -1.0;
        for (int j = r.m_nFirstObs[p]; j <= r.m_nLastObs[p]; ++j) {
            const int t = r.m_nTarget[j];
            const double dx = x(t) - x(p), dy = y(t) - y(p);
            const char* target = r.m_strNames[t].c_str();
            if (r.m_cObsType[j] == 'L') {
                double a = Azimuth(dx, dy);
                if (first < 0) first = a;
                a -= first;
                text +=
                    vemo::FormatText("%s L %.6f\n", target, RadianToDms(a < 0 ? a + 2 * M_PI : a));
            } else if (p > 2 || t > 2) {
                text += vemo::FormatText("%s S %.4f\n", target, std::hypot(dx, dy));
            }
        }
    }
    vemo::CTextWriter out;
    if (!out.Open(path)) return;
    out.Write(text);
    out.Close();
}
