// Public interface of the shared utility library: angle conversions, packed
// symmetric matrices, the progress dialog and message pump, the standard
// message boxes, and the approximate plane coordinates of a network.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

class CPlaneRecord;

#define VEMODLL_API __attribute__((visibility("default")))

// π to double precision.
VEMODLL_API extern const double PI;

// --- angles (unprefixed: packed D.MMSS; g-prefixed: packed gon G.MMSS) ---
VEMODLL_API double DmsToDegree(double dms);
VEMODLL_API double DmsToRadian(double dms);
VEMODLL_API double RadianToDms(double rad);
VEMODLL_API void DegreeToDms(double* value);
VEMODLL_API double DegreeToRadian(const double& deg);
VEMODLL_API double gDmsToDegree(const double& g);
VEMODLL_API double gDmsToRadian(const double& g);
VEMODLL_API double gRadianToDms(const double& rad);
VEMODLL_API double gDegreeToDms(const double& gon);
VEMODLL_API double gDegreeToRadian(const double& gon);
// Azimuth of a coordinate difference (X north, Y east), radians in [0, 2π).
VEMODLL_API double Azimuth(const double& dX, const double& dY);
VEMODLL_API double Square(double x);

// --- text and path helpers ---
VEMODLL_API int IsSpaceString(const char* s);  // -1 blank, 0 otherwise
VEMODLL_API int IsDigit(const char* s);        // 1 numeric-looking, 0 otherwise
VEMODLL_API std::string FormatSpace(int n);    // n blanks (none for n < 1)
VEMODLL_API int GetPathFromFileName(const std::string& file, std::string& dir);
VEMODLL_API void GetLaunchedDir(std::string& dir);

// --- packed symmetric matrices: element (i, j), j <= i, at i(i+1)/2 + j ---
// Inverts in place; returns 0 (leaving the matrix unusable) when a pivot is
// zero or not finite, 1 otherwise.
VEMODLL_API int MatrixInverse(std::vector<double>& a, int n);
VEMODLL_API int MatrixInverse(std::vector<long double>& a, int n);
// x = -q·w for the packed symmetric q of order n.
VEMODLL_API int GetNormalEquation_xx(const std::vector<double>& q, const std::vector<double>& w,
                                     std::vector<double>& x, int n);

// --- progress dialog and message pump ---
class VEMODLL_API CDisplayMessageDlg {
public:
    explicit CDisplayMessageDlg(void* pParent = nullptr);
    virtual ~CDisplayMessageDlg();
    CDisplayMessageDlg(const CDisplayMessageDlg&) = delete;
    CDisplayMessageDlg& operator=(const CDisplayMessageDlg&) = delete;

    // 1 once the cancel button was pressed; GetWindowMessage brings a press
    // of the window's button in, so callers read it directly.
    int m_bCancel = 0;

    void Create();
    void DestroyWindow();
    void SetTitle(const std::string& title);
    void SetDisplayMessage(const std::string& text);
    void SetRange(int lower, int upper);
    void SetPosition(int pos);
    // Moves the progress bar (0..100); stands for the bar's set-position message.
    void SetBarPosition(int percent);
    void OnCancelButton();
    // Polls the window's cancel button into m_bCancel; returns m_bCancel.
    int IsCancelled();

private:
    void OnInitDialog();

    std::unique_ptr<vemo::IProgressWindow> m_window;
    int m_nLastPercent = 0;
    int m_nUpper = 0;
    int m_nLower = 0;
};

VEMODLL_API void GetWindowMessage();
VEMODLL_API void OpenFileError(const std::string& path);
VEMODLL_API void OutOfMemory();

// --- approximate plane coordinates ---
// Keeps the data folder (ending in '/'), the network name and the record
// for CalculateApproximateXY, GetAngle and GetDistance; the record stays the
// caller's.
VEMODLL_API void SetPathAndReaddataObject(const std::string& path, const std::string& name,
                                          CPlaneRecord* record);
// Fills m_dX, m_dY of the record: 1 when every point came from the .XY0 file,
// -1 when coordinates were computed, 0 after a reported failure.
// useDistanceIntersection: a point may also be placed from two measured
// distances alone (the program's "Use Distance Intersect" setting).
VEMODLL_API int CalculateApproximateXY(bool useDistanceIntersection);
// Clockwise angle at station from its direction to from to its direction to
// to, radians in [0, 2π); -5.0 when either direction is missing.
VEMODLL_API double GetAngle(int from, int station, int to);
// A measured distance between i and j (either way), metres; -50.0 when none.
VEMODLL_API double GetDistance(int i, int j);
