// The simulated grid network: a rectangle of points 500 m apart, its four
// corners known, every point observing directions and distances to its grid
// neighbours with small errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vemo {

// What the grid dialog holds and checks, without the window.
class CSimulateNetParams {
public:
    std::string m_strNetName = "simu55";
    int m_nRows = 5;     // the grid has 2·rows + 1 rows
    int m_nColumns = 5;  // and 3·columns + 1 points in a row

    // False after the message when the name is empty, a size is below 1 or
    // the grid would exceed kMaxPoints.
    bool OnOK() const;
    int PointsPerRow() const { return 3 * m_nColumns + 1; }
    int RowCount() const { return 2 * m_nRows + 1; }
    static constexpr int64_t kMaxPoints = 1000000;
};

// The file the name gives: a four-character extension is replaced by ".in2",
// otherwise ".in2" is appended unless the name ends in it.
std::string SimulatedNetFileName(const std::string& name);

// Writes the grid's observation file (a relative name goes to dataPath, which
// ends in '/', unless it is empty) and returns its path; nullopt after the
// message when it cannot be written. The noise comes from a generator seeded
// with seed, so a run repeats.
std::optional<std::string> CreateSimulatedNet(const CSimulateNetParams& params,
                                              const std::string& dataPath, uint32_t seed = 1);

}  // namespace vemo
