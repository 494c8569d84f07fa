/*
 * Draws standard normal numbers, tests them and stores them in a file from which the simulations
 * take them one by one. Generate runs Draw, the three checks and then WriteRandomFile; a failed
 * check ends it before the file is touched. CRandomSource is the reading side: Open loads the file
 * and Next hands out the values in file order. The generator's arrays are used from index 1, and
 * the loops of the checks rely on that.
 */
#include "vemowin/tools/design/RandomNumbers.h"

#include <algorithm>
#include <cmath>

#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "vemodll/VemoDll.h"

namespace vemo {
namespace {

constexpr double kModulus = 32768.0;          // 2^15
constexpr double kScale = 0.000030517578125;  // 2^-15
constexpr double kKeepLimit = 3.2;

void Fail(const char* text) {
    ShowMessage(text, kAppTitle, MsgIcon::Warning);
}

// Upper bound of the sum of squares for the counts the dialog offers.
double VarianceBound(int n) {
    switch (n) {
        case 200:
            return 232.63;
        case 400:
            return 462.84;
        // Meant for 500, the one other count Generate lets through; a direct call with a different
        // n gets this bound too.
        default:
            return 578.84;
    }
}

double Phi(double x) {
    // −10 stands for minus infinity: the density there is about 8e-23, far below the integration's
    // tolerance.
    return CRandomGenerator::IntegrateNormalDensity(-10.0, x);
}

}  // namespace

std::string RandomFilePath() {
    return UserDataFolder() + "random.dat";
}

bool IsRandomParameter(int parameter) {
    return parameter >= 1 && parameter <= 10;
}

bool IsRandomCount(int count) {
    return count == 200 || count == 400 || count == 500;
}

std::vector<std::string> CRandomParams::Parameters() {
    std::vector<std::string> items;
    for (int k = 1; k <= 10; ++k) items.push_back(std::to_string(k));
    return items;
}

std::vector<std::string> CRandomParams::Counts() {
    return {"200", "400", "500"};
}

// Seed and multiplier are odd and the modulus is a power of two, so the state stays odd, is never
// 0, and the logarithm below is finite. Parameter 6 gives the seed 32745, then 259 · 32745 mod
// 32768 = 26811; scaled, these are 0.9993 and 0.8182. The products are small enough for a double
// to hold them exactly.
void CRandomGenerator::Draw(int parameter, int count) {
    const int n = count;
    m_dSeed = 2.0 * (16384.0 - 2.0 * parameter) + 1.0;
    m_dUniform.assign(n + 2, 0.0);
    m_dNormal.assign(n + 1, 0.0);
    m_dUniform[1] = m_dSeed;
    for (int i = 2; i <= n; ++i)
        m_dUniform[i] = std::fmod(m_nMultiplier * m_dUniform[i - 1], kModulus);
    for (int i = 1; i <= n; ++i) m_dUniform[i] *= kScale;
    // Box–Muller pairs; for an odd count the last number stays 0.
    for (int i = 1; i < n; i += 2) {
        const double r = std::sqrt(-2.0 * std::log(m_dUniform[i]));
        m_dNormal[i] = r * std::cos(2.0 * PI * m_dUniform[i + 1]);
        m_dNormal[i + 1] = r * std::sin(2.0 * PI * m_dUniform[i + 1]);
    }
}

// Refuses a mean too far from 0 for its standard error, then a sum of squares above the bound. For
// 500 numbers the bound 578.84 means a variance of about 1.16; only too large a spread is refused.
bool CRandomGenerator::CheckMeanAndVariance(int n, const std::vector<double>& z) const {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += z[i];
    const double mean = sum / n;
    double ss = 0.0;
    for (int i = 1; i <= n; ++i) ss += (z[i] - mean) * (z[i] - mean);
    const double t = mean / std::sqrt(ss / (n - 1)) * std::sqrt(static_cast<double>(n));
    if (std::fabs(t) > 1.96) {
        Fail("均值检验失败!");
        return false;
    }
    if (ss > VarianceBound(n)) {
        Fail("方差检验失败!");
        return false;
    }
    return true;
}

bool CRandomGenerator::CheckFrequencies(int n, const std::vector<double>& z) const {
    constexpr int kClasses = 30;
    double limit[kClasses], cumulative[kClasses], probability[kClasses];
    int count[kClasses] = {};
    limit[0] = -2.8;
    // Class 0 is everything below −2.8, class k lies between limits k − 1 and k, and class 29 ends
    // at 3.0. A value of 0.1 falls between 0.0 and 0.2, which is class 15. Values above 3.0 are
    // counted in no class, and the probabilities add up to Phi(3.0) to match.
    for (int k = 1; k < kClasses; ++k) limit[k] = limit[k - 1] + 0.2;  // by addition, as drawn up
    for (int k = 0; k < kClasses; ++k) {
        cumulative[k] = Phi(limit[k]);
        probability[k] = k == 0 ? cumulative[0] : cumulative[k] - cumulative[k - 1];
    }
    for (int i = 1; i <= n; ++i) {
        if (z[i] < limit[0]) {
            ++count[0];
            continue;
        }
        for (int k = 1; k < kClasses; ++k)
            if (z[i] > limit[k - 1] && z[i] < limit[k]) {
                ++count[k];
                break;
            }
    }
    double chi = 0.0;
    for (int k = 0; k < kClasses; ++k) {
        const double expected = n * probability[k];
        chi += (expected - count[k]) * (expected - count[k]) / expected;
    }
    if (chi > 42.0) {
        Fail("频率检验失败!");
        return false;
    }
    double worst = 0.0;
    int running = 0;
    for (int k = 0; k < kClasses; ++k) {
        running += count[k];
        // The largest gap between the observed and the expected cumulative share, as in a
        // Kolmogorov–Smirnov test; for 500 numbers the limit below is about 0.061.
        worst = std::max(worst, std::fabs(running - n * cumulative[k]) / n);
    }
    if (1.36 / std::sqrt(static_cast<double>(n)) < worst) {
        Fail("累频检验失败!");
        return false;
    }
    // Moments of the class index, centred on class 15.
    double moment[5] = {};
    for (int r = 1; r <= 4; ++r) {
        double sum = 0.0;
        for (int k = 0; k < kClasses; ++k) sum += std::pow(k - 15.0, r) * count[k];
        moment[r] = sum / n;
    }
    const double m1 = moment[1], m2 = moment[2], m3 = moment[3], m4 = moment[4];
    // Moments of the index become moments of the numbers through powers of the class width 0.2,
    // here 0.04 and below 0.008. The subtracted 0.04 / 12 is Sheppard's correction for grouping.
    const double v = 0.04 * (m2 - m1 * m1) - 0.0033333333333333335;
    const double g1 = 0.008 * (m3 - 3 * m1 * m2 + 2 * m1 * m1 * m1) / std::pow(v, 1.5);
    if (std::fabs(g1 / std::sqrt(6.0 / n)) <= 1.96) return true;
    const double g2 = (0.0016 * (m4 - 4 * m1 * m3 + 6 * m1 * m1 * m2 - 3 * std::pow(m1, 4)) -
                       0.0033333333333333335 * v + std::pow(0.2, 4) * 0.029166666666666667) /
                          (v * v) -
                      3.0;
    if (std::fabs(g2 / std::sqrt(24.0 / n)) > 1.96) {
        Fail("偏度.峰度检验失败!");
        return false;
    }
    return true;
}

// Sorts a copy and cuts it into groups of equal size, then compares that size with the number
// expected between each group's first and last value. For 500 numbers g is 25, giving 20 groups.
// Without the test on g, fewer than 20 numbers would give a step of 0 and an endless loop.
bool CRandomGenerator::CheckNormality(int n, const std::vector<double>& z) const {
    std::vector<double> w(z.begin() + 1, z.begin() + 1 + n);
    std::sort(w.begin(), w.end());
    const int g = n / 20;
    double chi = 0.0;
    for (int i = 1; i <= n && g > 0; i += g) {
        const int last = std::min(i + g - 1, n);
        const double p = Phi(w[last - 1]) - Phi(w[i - 1]);
        chi += (g - n * p) * (g - n * p) / (n * p);
    }
    if (std::fabs(chi) > 33.4) {
        Fail("正态检验失败!");
        return false;
    }
    return true;
}

// The smallest uniform number, 1 / 32768, gives a radius of about 4.56, so values beyond the limit
// can occur and the count kept varies with the parameter.
std::vector<double> CRandomGenerator::KeptNumbers() const {
    std::vector<double> kept;
    const int n = static_cast<int>(m_dNormal.size()) - 1;
    for (int i = 1; i < n; ++i)
        if (std::fabs(m_dNormal[i]) <= kKeepLimit) kept.push_back(m_dNormal[i]);
    return kept;
}

// The same parameter and count give the same numbers again, so after a failed test only another
// choice can succeed. The checks run in order and stop at the first failure, so one message is
// shown.
std::optional<std::string> CRandomGenerator::Generate(int parameter, int count) {
    if (!IsRandomParameter(parameter) || !IsRandomCount(count)) {
        Fail("随机数参量应为1至10，随机数个数应为200、400或500!");
        return std::nullopt;
    }
    Draw(parameter, count);
    if (!CheckMeanAndVariance(count, m_dNormal) || !CheckFrequencies(count, m_dNormal) ||
        !CheckNormality(count, m_dNormal))
        return std::nullopt;
    const std::string path = RandomFilePath();
    if (!WriteRandomFile(path, KeptNumbers())) return std::nullopt;
    return path;
}

// Trapezoid halving with Richardson extrapolation, to a relative change of
// 1e-8. The pass cap only guards against a bound that is not finite; finite
// bounds settle within about a dozen passes.
double CRandomGenerator::IntegrateNormalDensity(double a, double b) {
    double h = b - a;
    double t = (NormalDensity(a) + NormalDensity(b)) * h / 2.0;
    double result = 0.0, previous = 0.0;
    long m = 1;
    for (int pass = 0; pass < 40; ++pass) {
        double s = 0.0;
        for (long k = 1; k <= m; ++k) s += NormalDensity(a + (k - 0.5) * h);
        // The midpoint sum averaged with the old trapezoid value gives the trapezoid value for
        // half the step; adding a third of the change cancels the leading error term.
        const double t2 = (s * h + t) / 2.0;
        result = t2 + (t2 - t) / 3.0;
        if (pass > 0) {
            // Up to 1 the plain difference is used, which avoids dividing by a result near 0.
            const double d = std::fabs(result) <= 1.0 ? std::fabs(result - previous)
                                                      : std::fabs((result - previous) / result);
            if (d < 1e-8) break;
        }
        h /= 2.0;
        t = t2;
        previous = result;
        m *= 2;
        if (m > (1L << 24)) break;
    }
    return result;
}

double CRandomGenerator::NormalDensity(double x) {
    return std::exp(-x * x / 2.0) / std::sqrt(2.0 * PI);
}

bool WriteRandomFile(const std::string& path, const std::vector<double>& numbers) {
    CTextWriter writer;
    if (!writer.Open(path)) {
        OpenFileError(writer);
        return false;
    }
    // This line must come first: CRandomSource::Open skips one line before it reads numbers.
    writer.Printf("共生成随机数%d个.\n", static_cast<int>(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i) {
        if ((i + 1) % 8 == 0) writer.Write("\n");
        writer.Printf(" %12.6f", numbers[i]);
    }
    if (writer.Close()) return true;
    WriteFileError(writer);
    return false;
}

// Loads all numbers at once and appends them, so one object is opened once. A word that is not a
// number does not make Open fail: the numbers before it stay usable, and Next reports the line
// only when a simulation needs more than those.
bool CRandomSource::Open() {
    const std::string path = RandomFilePath();
    if (IsNoRegularFile(path)) {
        ShowMessage("随机文件:" + NoRegularFileText(path) + "!", kAppTitle, MsgIcon::Warning);
        return false;
    }
    if (!FileExists(path)) {
        ShowMessage(
            "随机文件:random.dat不存在，请运行'设计'菜单中的\n'生成标准正态随机数'"
            "菜单项，生成该文件。",
            kAppTitle, MsgIcon::Warning);
        return false;
    }
    CTextReader reader;
    if (!reader.Open(path)) {
        ReadFileError(path, reader.BadLine());
        return false;
    }
    std::string line;
    reader.ReadLine(line);  // the count line
    while (!m_bad && reader.ReadLine(line)) {
        CLineScanner scanner(line);
        double value;
        while (scanner.Double(value) && std::isfinite(value)) m_numbers.push_back(value);
        if (!scanner.AtEnd()) {
            m_bad = true;
            m_badLine = reader.LineNumber();
        }
    }
    return true;
}

// At the end of the numbers value is left untouched, and m_bad decides whether the message names
// the unreadable line or the total available.
bool CRandomSource::Next(double& value) {
    if (m_next < m_numbers.size()) {
        value = m_numbers[m_next++];
        return true;
    }
    const std::string path = RandomFilePath();
    if (m_bad)
        ShowMessage("随机文件'" + path + "'第" + std::to_string(m_badLine) +
                        "行不是数字，随机数不够用，未生成观测值文件!",
                    kAppTitle, MsgIcon::Warning);
    else
        ShowMessage("随机文件'" + path + "'中的随机数不够用(共" + std::to_string(m_numbers.size()) +
                        "个)，未生成观测值文件!",
                    kAppTitle, MsgIcon::Warning);
    return false;
}

}  // namespace vemo
