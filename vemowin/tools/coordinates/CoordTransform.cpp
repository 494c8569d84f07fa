/*
 * Supplies the input-file dialog and the least-squares steps for the fits. ClearNormalEquation
 * sizes and zeroes the sums; the caller then sets coefficients, constant and weight for each
 * observation and calls AddToNormalEquation. The packed matrix must be inverted in place before
 * SolveNormalEquation multiplies it by the right side.
 */
#include "vemowin/tools/coordinates/CoordTransform.h"

#include "vemowin/data/DataFile.h"

namespace {

// The coordinate tools keep their last folder apart from the adjustment
// commands', in the profile section that has always held it.
constexpr const char* kCoordinateSection = "The number of decimal for XY";

struct InputType {
    const char* description;
    const char* pattern;
    const char* title;
};

// Indexed directly by the input type, so the order must stay that of the codes 0 to 5.
constexpr InputType kInputTypes[] = {
    {"三维直角坐标文件(*.XYZ_I)", "*.XYZ_I", "输入三维直角坐标文件"},
    {"三维大地坐标文件(*.BLH_I)", "*.BLH_I", "输入三维大地坐标文件"},
    {"大地经纬度文件(*.BL_I)", "*.BL_I", "输入大地经纬度文件"},
    {"二维直角坐标文件(*.XY_I)", "*.XY_I", "输入二维直角坐标文件"},
    {"二维直角坐标变换文件(*.XYXY_I)", "*.XYXY_I", "输入二维直角坐标变换文件"},
    {"三维直角坐标变换文件(*.XYZXYZ_I)", "*.XYZXYZ_I", "输入三维直角坐标变换文件"},
};

}  // namespace

CCoordTransform::CCoordTransform(int inputType) : m_nInputType(inputType) {}

int CCoordTransform::SelectInputFile() {
    const InputType& type = kInputTypes[m_nInputType];
    return ChooseDataFile("", type.title, {type.description, type.pattern}, m_strInputPath,
                          kCoordinateSection)
               ? 1
               : 0;
}

void CCoordTransform::ClearNormalEquation(int unknowns) {
    m_nUnknowns = unknowns;
    // One triangle with its diagonal: 4 unknowns need 4·5/2 = 10 elements.
    m_nNormalSize = unknowns * (unknowns + 1) / 2;
    m_dNormal.assign(m_nNormalSize, 0.0);
    m_dSolution.assign(unknowns, 0.0);
    m_dRightSide.assign(unknowns, 0.0);
    m_dCoefficients.assign(unknowns, 0.0);
    m_dVPV = 0.0;
}

int CCoordTransform::AddToNormalEquation() {
    const double p = m_dObsWeight;
    for (int i = 0; i < m_nUnknowns; ++i) {
        const double ai = m_dCoefficients[i];
        for (int j = i; j < m_nUnknowns; ++j)
            m_dNormal[j * (j + 1) / 2 + i] += p * m_dCoefficients[j] * ai;
        m_dRightSide[i] += p * m_dObsConstant * ai;
    }
    return 1;
}

int CCoordTransform::SolveNormalEquation() {
    for (int i = 0; i < m_nUnknowns; ++i) {
        double sum = 0.0;
        for (int j = 0; j < m_nUnknowns; ++j) {
            // Below the diagonal the indices are swapped: (2, 1) and (1, 2) both read element
            // 2·3/2 + 1 = 4.
            const int k = i <= j ? j * (j + 1) / 2 + i : i * (i + 1) / 2 + j;
            sum += m_dNormal[k] * m_dRightSide[j];
        }
        // The minus follows from v = A·x + l, whose normal equations are N·x + U = 0.
        m_dSolution[i] = -sum;
    }
    return 1;
}
