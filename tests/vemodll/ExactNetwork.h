// Builds plane observation records from chosen true coordinates, with every
// direction, distance and azimuth computed exactly from them, the way the
// .IN2 reader leaves a record (directions in radians reduced to the
// station's first direction, azimuths in [0, 2π), distances in metres).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "vemodll/PlaneRecord.h"

namespace vemo::test {

class ExactNetwork {
public:
    struct Observation {
        int target;
        char type;  // 'L', 'S' or 'A'
    };

    // Known points must be added before the others.
    int Add(const std::string& name, double x, double y, bool known = false) {
        m_names.push_back(name);
        m_x.push_back(x);
        m_y.push_back(y);
        if (known) ++m_known;
        return static_cast<int>(m_names.size()) - 1;
    }

    // The station's observations; unless keepOrder, they are put in the
    // order a surveyor takes them: clockwise from the first target.
    void Station(int s, std::vector<Observation> obs, bool keepOrder = false) {
        if (!keepOrder && !obs.empty()) {
            const double start = Bearing(s, obs.front().target);
            auto key = [&](const Observation& o) {
                double offset = Bearing(s, o.target) - start;
                if (offset < 0.0) offset += 2.0 * M_PI;
                if (offset > 2.0 * M_PI - 1e-12) offset = 0.0;
                return std::make_pair(offset, std::string("LSA").find(o.type));
            };
            std::stable_sort(
                obs.begin(), obs.end(),
                [&](const Observation& a, const Observation& b) { return key(a) < key(b); });
        }
        m_stations.emplace_back(s, std::move(obs));
    }

    // True bearing from i to j, radians in [0, 2π).
    double Bearing(int i, int j) const {
        double b = std::atan2(m_y[j] - m_y[i], m_x[j] - m_x[i]);
        return b < 0.0 ? b + 2.0 * M_PI : b;
    }
    double Distance(int i, int j) const { return std::hypot(m_x[j] - m_x[i], m_y[j] - m_y[i]); }

    void Fill(CPlaneRecord& r) const {
        r = CPlaneRecord();
        r.m_nKnown = m_known;
        r.m_nPoint = static_cast<int>(m_names.size());
        r.m_strNames = m_names;
        r.m_nFirstObs.assign(r.m_nPoint, -1);
        r.m_nLastObs.assign(r.m_nPoint, -2);
        for (int i = 0; i < m_known; ++i) {
            r.m_strKnownNames.push_back(m_names[i]);
            r.m_dKnownX.push_back(m_x[i]);
            r.m_dKnownY.push_back(m_y[i]);
        }
        for (const auto& [s, obs] : m_stations) {
            if (obs.empty()) continue;
            r.m_nFirstObs[s] = static_cast<int>(r.m_dObs.size());
            double firstDirection = 0.0;
            bool haveFirst = false;
            for (const Observation& o : obs) {
                double value = 0.0;
                if (o.type == 'S') {
                    value = Distance(s, o.target);
                } else if (o.type == 'A') {
                    value = Bearing(s, o.target);
                } else {
                    if (!haveFirst) firstDirection = Bearing(s, o.target), haveFirst = true;
                    value = Bearing(s, o.target) - firstDirection;
                }
                r.m_strTargets.push_back(m_names[o.target]);
                r.m_cObsType.push_back(o.type);
                r.m_nTarget.push_back(o.target);
                r.m_dObs.push_back(value);
                r.m_dSigma.push_back(o.type == 'S' ? 0.5 : 1.0);
                r.m_nObsGroup.push_back(1);
            }
            r.m_nLastObs[s] = static_cast<int>(r.m_dObs.size()) - 1;
        }
        r.m_nObs = static_cast<int>(r.m_dObs.size());
        r.m_dX.assign(r.m_nPoint, 1.0);
        r.m_dY.assign(r.m_nPoint, 1.0);
    }

    // Fill, with every point at its true coordinates and the scratch slot
    // after them.
    void FillAtTruth(CPlaneRecord& r) const {
        Fill(r);
        r.m_dX = m_x;
        r.m_dY = m_y;
        r.m_dX.push_back(0.0);
        r.m_dY.push_back(0.0);
    }

    int PointCount() const { return static_cast<int>(m_names.size()); }
    double X(int i) const { return m_x[i]; }
    double Y(int i) const { return m_y[i]; }
    const std::string& Name(int i) const { return m_names[i]; }

private:
    std::vector<std::string> m_names;
    std::vector<double> m_x, m_y;
    int m_known = 0;
    std::vector<std::pair<int, std::vector<Observation>>> m_stations;
};

}  // namespace vemo::test
