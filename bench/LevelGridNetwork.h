// The benchmarks' levelling network: a grid of sections (lines and loops)
// whose lines come row by row, or shuffled.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/TextFormat.h"

// A grid of about `points` points, rows of `width`, sections to the right and
// downwards; heights from a smooth surface, errors of a few millimetres.
// Known points (constrained networks) are the four corners. The sections
// come row by row, or shuffled (the points then meet the reader in random
// order).
inline std::string LevelGridNetwork(int points, bool free, std::string& h0, bool shuffled = false) {
    int width = static_cast<int>(std::lround(std::sqrt(points)));
    int rows = (points + width - 1) / width;
    auto name = [](int p) { return "G" + std::to_string(p); };
    auto height = [width](int p) {
        return 100.0 + 5.0 * std::sin(p % width * 0.1) + 0.01 * (p / width);
    };
    std::string text;
    if (!free)
        for (int p : {0, width - 1, (rows - 1) * width, points - 1})
            text += name(p) + vemo::FormatText(" %.4f\n", height(p));
    h0.clear();
    unsigned seed = 7;
    auto error = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (static_cast<double>((seed >> 8) & 0xFFF) / 4096.0 - 0.5) * 0.004;  // ±2 mm
    };
    std::vector<std::string> sections;
    for (int p = 0; p < points; ++p) {
        h0 += name(p) + vemo::FormatText(" %.3f\n", height(p) + 0.02);
        for (int q : {p % width + 1 < width ? p + 1 : -1, p + width})
            if (q >= 0 && q < points)
                sections.push_back(name(p) + " " + name(q) +
                                   vemo::FormatText(" %.5f %.2f\n", height(q) - height(p) + error(),
                                                    0.5 + p % 4 * 0.25));
    }
    if (shuffled) std::shuffle(sections.begin(), sections.end(), std::mt19937(20261216));
    for (const std::string& section : sections) text += section;
    return text;
}
