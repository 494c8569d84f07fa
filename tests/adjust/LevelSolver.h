// An independent weighted least-squares solution of a levelling network for
// the tests: dense normal equations in the heights themselves, inverted by the
// plane tests' dense solver, from runs listed by hand (not from the reader).
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/adjust/PlaneNetwork.h"

namespace leveltest {

struct Run {
    std::string from, to;
    double dh;    // metres
    double base;  // weight divisor (weight 1 / base)
};

struct Solution {
    std::map<std::string, double> heights;  // metres
    std::vector<std::string> unknowns;      // order of the rows of q
    std::vector<std::vector<double>> q;     // inverse of the normal matrix
    double pvv = 0.0;                       // mm², weights 1 / base
    int used = 0;                           // observations after merging
    int redundancy = 0;
    double sigma0 = 0.0;  // mm
};

// Runs measured both ways become one observation: the weighted mean of the
// forward run and the negated reverse run, with the first run's base.
inline std::vector<Run> MergeRuns(const std::vector<Run>& runs) {
    std::vector<Run> merged;
    std::vector<bool> taken(runs.size(), false);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (taken[i]) continue;
        Run r = runs[i];
        for (size_t j = i + 1; j < runs.size(); ++j) {
            if (taken[j] || runs[j].from != r.to || runs[j].to != r.from) continue;
            r.dh = (r.dh * runs[j].base - runs[j].dh * r.base) / (r.base + runs[j].base);
            taken[j] = true;
        }
        merged.push_back(r);
    }
    return merged;
}

// Heights of the points not in known, with known heights held fixed.
inline Solution SolveLevelling(const std::map<std::string, double>& known,
                               const std::vector<Run>& runs) {
    Solution s;
    std::vector<Run> obs = MergeRuns(runs);
    std::map<std::string, int> index;
    for (const Run& r : obs)
        for (const std::string* name : {&r.from, &r.to})
            if (!known.count(*name) && !index.count(*name)) {
                index[*name] = static_cast<int>(s.unknowns.size());
                s.unknowns.push_back(*name);
            }
    size_t n = s.unknowns.size();
    std::vector<std::vector<double>> normal(n, std::vector<double>(n, 0.0));
    std::vector<double> rhs(n, 0.0);
    for (const Run& r : obs) {
        // H(to) - H(from) = dh, known heights moved to the right.
        double l = r.dh, p = 1.0 / r.base;
        std::vector<std::pair<int, double>> a;
        if (known.count(r.from))
            l += known.at(r.from);
        else
            a.push_back({index[r.from], -1.0});
        if (known.count(r.to))
            l -= known.at(r.to);
        else
            a.push_back({index[r.to], 1.0});
        for (auto [i, ci] : a) {
            rhs[i] += p * ci * l;
            for (auto [j, cj] : a) normal[i][j] += p * ci * cj;
        }
    }
    s.q = planetest::DenseInverse(normal);
    for (size_t i = 0; i < n; ++i) {
        double h = 0.0;
        for (size_t j = 0; j < n; ++j) h += s.q[i][j] * rhs[j];
        s.heights[s.unknowns[i]] = h;
    }
    for (const auto& [name, h] : known) s.heights[name] = h;
    for (const Run& r : obs) {
        double v = (s.heights[r.to] - s.heights[r.from] - r.dh) * 1000.0;
        s.pvv += v * v / r.base;
    }
    s.used = static_cast<int>(obs.size());
    s.redundancy = s.used - static_cast<int>(n);
    s.sigma0 = s.redundancy > 0 ? std::sqrt(s.pvv / s.redundancy) : 0.0;
    return s;
}

// The runs of the example levelling networks.
inline std::vector<Run> ExampleRuns() {
    // examples/level.IN1 and levelfree.IN1 by hand: bases are lengths, set-ups (n = 9), length
    // (n = 0, record 1 with 1.0 per km) and 6 set-ups × 2² (record 2).
    return {{"BM1", "P1", 3.4581, 1.2f}, {"P1", "P2", 4.4336, 0.8f},  {"P2", "BM2", 4.4570, 1.5f},
            {"P1", "P3", 1.5538, 1.1f},  {"P3", "P4", 5.6673, 9.0},   {"P4", "BM2", 1.6642, 1.3f},
            {"BM1", "P5", 1.2357, 0.7f}, {"P5", "P3", 3.7774, 1.0},   {"P4", "P6", -1.9141, 24.0},
            {"P6", "P2", -0.8716, 0.9f}, {"P6", "BM2", 3.5812, 1.4f}, {"BM2", "P6", -3.5809, 1.4f}};
}

}  // namespace leveltest
