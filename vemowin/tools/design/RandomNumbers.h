// Standard normal random numbers for the network-design simulations: drawn
// from a congruential generator, tested, and kept in "random.dat" in the
// user's data folder, from where every simulation reads them in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vemo {

// The one place "random.dat" lives: the user's data folder.
std::string RandomFilePath();

// The choices the parameter dialog offers; Generate refuses anything else.
bool IsRandomParameter(int parameter);  // 1 … 10
bool IsRandomCount(int count);          // 200, 400 or 500

// What the parameter dialog offers and takes: the parameter "1" … "10"
// (default "6") and the count, fixed at "500" in the dialog (the variance
// bound is known for 200, 400 and 500 only).
struct CRandomParams {
    std::string m_strParameter = "6";
    std::string m_strCount = "500";
    static std::vector<std::string> Parameters();
    static std::vector<std::string> Counts();
};

class CRandomGenerator {
public:
    int m_nMultiplier = 259;
    std::vector<double> m_dUniform;  // elements 1 … n are used
    double m_dSeed = 0.0;
    std::vector<double> m_dNormal;  // elements 1 … n are used

    // Draws count numbers from the parameter, tests them and replaces
    // "random.dat" whole with the ones within ±3.2. Returns its path; nullopt
    // after the message (refused choice, failed test, file not written), when
    // the previous file is left as it was.
    std::optional<std::string> Generate(int parameter, int count);

    // The steps of Generate, for its tests.
    void Draw(int parameter, int count);
    bool CheckMeanAndVariance(int n, const std::vector<double>& z) const;
    bool CheckFrequencies(int n, const std::vector<double>& z) const;
    bool CheckNormality(int n, const std::vector<double>& z) const;
    // z[1] … z[n−1] within ±3.2, in order.
    std::vector<double> KeptNumbers() const;

    static double IntegrateNormalDensity(double a, double b);
    static double NormalDensity(double x);
};

// Writes the numbers as "random.dat" holds them: the count line, then seven
// values on the first line of numbers and eight on every later one; false
// after telling the user when the file could not be written.
bool WriteRandomFile(const std::string& path, const std::vector<double>& numbers);

// The numbers of "random.dat" taken one at a time, in file order. Every
// simulation draws through this, so a missing or used-up file is reported the
// same way everywhere and no output is kept.
class CRandomSource {
public:
    // False after the message when the file is missing or unreadable.
    bool Open();
    // The next number; false after the message when the file is used up or
    // holds something that is not a number.
    bool Next(double& value);
    size_t Used() const { return m_next; }

private:
    std::vector<double> m_numbers;
    size_t m_next = 0;
    bool m_bad = false;  // a word that is not a number stops the numbers there
    int m_badLine = 0;
};

}  // namespace vemo
