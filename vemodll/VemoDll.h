// Public interface of the shared utility library: angle conversions, packed
// symmetric matrices, the progress dialog and message pump, the standard
// message boxes, and the approximate plane coordinates of a network.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

class CPlaneRecord;
namespace vemo {
class CResultSet;
class CTextWriter;
class Progress;
}  // namespace vemo

// What the shared library exports: it is built with hidden visibility, so
// only declarations marked VEMODLL_API (here and in Progress.h) are its
// interface.
#define VEMODLL_API __attribute__((visibility("default")))

// π to double precision.
VEMODLL_API extern const double PI;

// --- angles ---
// Packed forms: D.MMSS is degrees, minutes and seconds as one number
// (30°15'20.5" is 30.152050); G.MMSS is the same for gon with 100 centesimal
// minutes to the gon and 100 centesimal seconds to the minute. The sign of a
// packed value is the sign of the angle. No function limits its argument to
// one turn; non-finite values pass through.

// Packed D.MMSS → decimal degrees. The minutes are read as the value prints to
// five decimals, so a stored value just below a whole minute keeps it.
VEMODLL_API double DmsToDegree(double dms);
// Packed D.MMSS → radians.
VEMODLL_API double DmsToRadian(double dms);
// Radians → packed D.MMSS, rounded so that a value a hair below a whole minute
// or degree packs as that minute or degree.
VEMODLL_API double RadianToDms(double rad);
// Decimal degrees → packed D.MMSS, in place.
VEMODLL_API void DegreeToDms(double* value);
// Decimal degrees → radians.
VEMODLL_API double DegreeToRadian(const double& deg);
// Packed G.MMSS → decimal gon.
VEMODLL_API double gDmsToDegree(const double& g);
// Packed G.MMSS → radians.
VEMODLL_API double gDmsToRadian(const double& g);
// Radians → packed G.MMSS of |rad| (never negative: callers pass azimuths,
// reduced directions and ellipse orientations).
VEMODLL_API double gRadianToDms(const double& rad);
// Decimal gon → packed G.MMSS.
VEMODLL_API double gDegreeToDms(const double& gon);
// Decimal gon → radians.
VEMODLL_API double gDegreeToRadian(const double& gon);
// Azimuth of a coordinate difference in metres (dX north, dY east), radians
// in [0, 2π), clockwise from north.
VEMODLL_API double Azimuth(const double& dX, const double& dY);
// x².
VEMODLL_API double Square(double x);

// --- text and path helpers ---
// -1 when s is null or holds only blanks, 0 otherwise.
VEMODLL_API int IsSpaceString(const char* s);
// 1 when every character of s is a digit, '.', '-' or '+' (or s is null),
// 0 otherwise; the arrangement is not checked ("1-2" passes, "1e5" not).
VEMODLL_API int IsDigit(const char* s);
VEMODLL_API int IsDigit(std::string_view s);
// n blanks; none for n < 1.
VEMODLL_API std::string FormatSpace(int n);
// The folder of file, ending in '/'; 1, or 0 (dir untouched) when file names
// no folder.
VEMODLL_API int GetPathFromFileName(const std::string& file, std::string& dir);
// The folder of the running program, ending in '/'.
VEMODLL_API void GetLaunchedDir(std::string& dir);

// --- packed symmetric matrices: element (i, j), j <= i, at i(i+1)/2 + j ---
// Inverts the packed symmetric matrix of order n (a holds at least
// n(n+1)/2 elements) in place; returns 0 (leaving the matrix unusable) when a
// pivot is zero or not finite, 1 otherwise.
VEMODLL_API int MatrixInverse(std::vector<double>& a, int n);
VEMODLL_API int MatrixInverse(std::vector<long double>& a, int n);
// The same with a relative pivot test: also 0 when the pivot of a row whose
// diagonal was positive falls to tolerance × that diagonal or below (a
// singular system whose pivot rounding kept from being exactly zero).
VEMODLL_API int MatrixInverse(std::vector<double>& a, int n, double tolerance);
// MatrixInverse in two steps, for a caller that solves with the factors
// before it knows whether it needs the inverse: FactoriseMatrix factorises a
// in place (0 as MatrixInverse with a tolerance), keeping the pivots in
// pivots; SolveFactorisedMatrix overwrites b (n elements) with A⁻¹·b; and
// InvertFactorisedMatrix turns the factors into A⁻¹ (0 when an element is
// not finite), spending the pivots. Both ask stop, when given, between
// blocks of rows with how far they are (done of total); when it answers true
// they return 0 at once, leaving the matrix unusable.
VEMODLL_API int FactoriseMatrix(std::vector<double>& a, int n, double tolerance,
                                std::vector<double>& pivots,
                                const std::function<bool(size_t, size_t)>& stop = {});
VEMODLL_API void SolveFactorisedMatrix(const std::vector<double>& a, int n,
                                       const std::vector<double>& pivots, std::vector<double>& b);
VEMODLL_API int InvertFactorisedMatrix(std::vector<double>& a, int n, std::vector<double>& pivots,
                                       const std::function<bool(size_t, size_t)>& stop = {});
// x = -q·w for the packed symmetric q of order n and the vector w (n
// elements); x is grown to n when shorter. 0 when q or w is too short, 1
// otherwise (also for n <= 0, leaving x as it is).
VEMODLL_API int GetNormalEquation_xx(const std::vector<double>& q, const std::vector<double>& w,
                                     std::vector<double>& x, int n);

// --- progress dialog and message pump ---
// The library's modeless progress window, behind vemo::MakeWindowProgress
// (Progress.h); computing code takes a vemo::Progress instead of building one.
class VEMODLL_API CDisplayMessageDlg {
public:
    explicit CDisplayMessageDlg(void* pParent = nullptr);
    virtual ~CDisplayMessageDlg();
    CDisplayMessageDlg(const CDisplayMessageDlg&) = delete;
    CDisplayMessageDlg& operator=(const CDisplayMessageDlg&) = delete;

    // 1 once the cancel button was pressed; GetWindowMessage brings a press
    // of the window's button in, so callers read it directly.
    int m_bCancel = 0;

    // Opens the window (title "处理信息", text "0%"), closing one already open.
    void Create();
    // Starts an open window again as Create leaves it, for a new step: the
    // cancel flag, the percentage and the bar back to 0.
    void Restart();
    void DestroyWindow();
    // Takes the window off the screen when the program next waits for
    // events, unless a call that shows something in it comes first (which
    // shows it again later too).
    void HideWindowWhenIdle();
    // False before Create, after DestroyWindow and once the user closed it.
    bool IsWindowOpen() const;
    void SetTitle(const std::string& title);
    void SetDisplayMessage(const std::string& text);
    // The range of SetPosition; starts the percentage text again from 0.
    void SetRange(int lower, int upper);
    // Shows the percentage of pos in the range ("%02d%%", floor); the text
    // only ever grows, and nothing shows while lower >= upper.
    void SetPosition(int pos);
    // Moves the progress bar (0..100); stands for the bar's set-position message.
    void SetBarPosition(int percent);
    void OnCancelButton();
    // Enables or disables the cancel button (and closing the window, which
    // stands for it); a new window offers it.
    void OfferCancel(bool offered);
    // Polls the window's cancel button into m_bCancel; returns m_bCancel.
    int IsCancelled();

private:
    void OnInitDialog();

    std::unique_ptr<vemo::IProgressWindow> m_window;
    int m_nLastPercent = 0;
    int m_nUpper = 0;
    int m_nLower = 0;
};

// Lets the waiting window events through once and hands a press of a live
// dialog's cancel button to its m_bCancel.
VEMODLL_API void GetWindowMessage();
// The standard warnings (caption "VEMO-PLORIN"): "打开文件'<path>'出错!" and
// the out-of-memory notice.
VEMODLL_API void OpenFileError(const std::string& path);
// The same for a writer that could not open its file, with the system's
// reason: "打开文件'<path>'出错:<reason>!".
VEMODLL_API void OpenFileError(const vemo::CTextWriter& writer);
// After a reader could not open path: FileLineErrorText (TextFormat.h) when
// it refused line badLine, else OpenFileError.
VEMODLL_API void ReadFileError(const std::string& path, int badLine);
// For a result file whose writer did not close: "计算结果溢出…" naming the
// line when a value written was not finite (the file was not put in place),
// else the system's reason when a write, close or rename failed
// (WriteFileError for the path), else OpenFileError for its path.
VEMODLL_API void WriteFileError(const vemo::CTextWriter& writer);
// The same, with the caller's own message (otherwise) for a file that could
// not be written for another reason.
VEMODLL_API void WriteFileError(const vemo::CTextWriter& writer,
                                const std::function<void()>& otherwise);
// "写文件'<path>'出错:<the system's reason for error>!" (no reason when 0); a file
// refused as another's (EPERM, EACCES): ForeignFileText (FileAttributes.h).
VEMODLL_API void WriteFileError(const std::string& path, int error);
// Its text, for a program that shows it its own way.
VEMODLL_API std::string WriteFileErrorText(const std::string& path, int error);
// False, after saying whose each is, when any of the result files a run
// will write once it has computed is a file no new file of this program's
// may take the place of: another user's, or of a group the user is not in
// (ForeignFileText of FileAttributes.h). A run checks all the files of its
// set (its report included) at once before it opens its report, so that
// one message names every file that stops it.
VEMODLL_API bool ResultsMayReplace(const std::vector<std::string>& paths);
// The result files of a run that go in place together (ResultSet.h): adds
// the written file of writer to results, or tells the user why it could not
// be written (WriteFileError); puts the set in place, or tells which file
// could not be put there and why, or that another run was writing results
// to the folder all the while it waited (see the overload in Progress.h).
VEMODLL_API bool AddResultFile(vemo::CResultSet& results, vemo::CTextWriter& writer);
VEMODLL_API bool PutResultsInPlace(vemo::CResultSet& results);
// Why a file was not put in place in folder: "文件夹'…'的写入锁(…)一直被…占用",
// for a message that goes on to say what was not written; readLocked: the
// lock was held as a read lock, which is no writer's.
VEMODLL_API std::string FolderBusyText(const std::string& folder, bool readLocked);
// "计算结果溢出!" for the result file at path, naming the line (when line is
// not 0) that held a value that is not finite: the file was not written.
VEMODLL_API void NonFiniteResultError(const std::string& path, int line,
                                      const std::string& lineText);
VEMODLL_API void OutOfMemory();

// --- approximate plane coordinates ---
// Keeps the data folder (ending in '/'), the network name and the record
// for CalculateApproximateXY, GetAngle and GetDistance; the record stays the
// caller's and must outlive their calls. The network's .XY0, .net and .tmp
// files are looked for in that folder under that name.
VEMODLL_API void SetPathAndReaddataObject(const std::string& path, const std::string& name,
                                          CPlaneRecord* record);
// Fills m_dX, m_dY of the record: 1 when every point came from the .XY0 file,
// -1 when coordinates were computed, 0 after a reported failure.
// useDistanceIntersection: a point may also be placed from two measured
// distances alone (the program's "Use Distance Intersect" setting).
VEMODLL_API int CalculateApproximateXY(bool useDistanceIntersection);
// The same, showing its phase in progress's window ("计算近似坐标"), where
// 取消 stops it after the user confirms (0, nothing said).
VEMODLL_API int CalculateApproximateXY(bool useDistanceIntersection, vemo::Progress& progress);
// The observations of the record that its present coordinates contradict
// far beyond their sigmas, worst first, one line each ("station -> target
// type"); empty when the coordinates agree. Tells a user whose normal
// equations are singular that the approximate coordinates, not the known
// data, are at fault.
VEMODLL_API std::vector<std::string> ContradictedObservations(CPlaneRecord& record);
// Clockwise angle at station (a point index of the record) from its
// direction to from to its direction to to, radians in [0, 2π); -5.0 when
// either direction is missing or no record was handed over.
VEMODLL_API double GetAngle(int from, int station, int to);
// A measured distance between points i and j (either way, the first found),
// metres; -50.0 when there is none or no record was handed over.
VEMODLL_API double GetDistance(int i, int j);
