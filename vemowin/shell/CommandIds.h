// Command ids of the main program's menus and toolbar. They keep the numbers
// the program has always used, so routing, prompts and the toolbar layout can
// be read against the resource tables.
#pragma once

namespace vemo::cmd {

// File
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFileMru1 = 57616;  // the recent files are kFileMru1 + 0..3
// Length of the id block that starts at kFileMru1: 4 covers 57616 to 57619. The block can grow to
// 16 before it runs into kEditClear at 57632.
inline constexpr int kRecentFileCount = 4;
// The numbers do not follow the groups: this one sits next to kAppAbout (57664), far from the
// other file commands, so a range test cannot stand for a group.
inline constexpr int kAppExit = 57665;

// Edit
inline constexpr int kEditClear = 57632;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditFind = 57636;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditRepeat = 57640;  // find next
inline constexpr int kEditReplace = 57641;
inline constexpr int kEditSelectAll = 57642;
inline constexpr int kEditUndo = 57643;

// Window
inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;

// View
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

// Help
inline constexpr int kAppAbout = 57664;

// Adjustment
inline constexpr int kAdjustPlane = 32772;
// The numbers have gaps, here from 32772 to 32774, so code that needs every command should walk
// AllCommands and not count through ids.
inline constexpr int kAdjustLevel = 32774;
inline constexpr int kOptions = 32775;
inline constexpr int kPlaneClosure = 32778;
inline constexpr int kLevelClosure = 32779;
inline constexpr int kBreakthroughError = 32780;
inline constexpr int kNetworkGraph = 32784;
inline constexpr int kBlhToXyz = 32787;
inline constexpr int kBlToXy = 32788;
inline constexpr int kXyToBl = 32789;
inline constexpr int kThreeParameter = 32790;
// From here to kEqualScale (32791 to 32797) the ids belong to the network graph; their entries in
// AllCommands ask for Needs::Graph and stand in the 查看 menu.
inline constexpr int kZoomIn = 32791;
inline constexpr int kZoomOut = 32792;
inline constexpr int kZoomWindow = 32793;
inline constexpr int kZoomPrevious = 32794;
inline constexpr int kShowEllipses = 32795;
inline constexpr int kShowPointNames = 32796;
inline constexpr int kEqualScale = 32797;
inline constexpr int kMakeApproximateFile = 32798;
inline constexpr int kHelmert = 32799;
inline constexpr int kPlaneResultReport = 32800;
inline constexpr int kLevelResultReport = 32801;
inline constexpr int kPlaneFieldBookReport = 32802;
inline constexpr int kLevelFieldBookReport = 32803;
inline constexpr int kReduceSlope = 32804;
inline constexpr int kFieldBookLink = 32805;
inline constexpr int kVarianceComponent = 32807;
inline constexpr int kConvertFieldBook = 32808;
inline constexpr int kOverlayAnalysis = 32809;
inline constexpr int kGenerateRandom = 32810;
inline constexpr int kXyzToXyz = 32811;
inline constexpr int kSimulatePlane = 32812;
inline constexpr int kSimulateLevel = 32813;
inline constexpr int kSimulatedNet = 32814;
inline constexpr int kXyzToBlh = 32815;
inline constexpr int kAffine = 32816;
inline constexpr int kConvertFieldBookLevel = 32817;
inline constexpr int kPlaneOptimize = 32819;
inline constexpr int kLocateGrossErrors = 32820;
inline constexpr int kTraverseBlunder = 32821;
inline constexpr int kSimulateGps = 32822;
inline constexpr int kAdjustPlaneFree = 32823;
inline constexpr int kAdjustLevelFree = 32824;
inline constexpr int kDnaConvert = 32825;
inline constexpr int kGtsConvert = 32826;
// A new id needs a number not used above: FindCommand returns the first entry that matches, so a
// second command with the same id would not be found.
inline constexpr int kGeometricTransform = 32827;

// The upper bound is exclusive: 57616 and 57619 pass, 57620 does not. The recent files have no
// entries in AllCommands, so this test is what recognises them.
constexpr bool IsRecentFileCommand(int id) {
    return id >= kFileMru1 && id < kFileMru1 + kRecentFileCount;
}

// Status-bar indicators.
inline constexpr int kIndicatorMarquee = 25036;
// The indicators are not commands, and FindCommand returns null for them.
inline constexpr int kIndicatorLine = 25035;

}  // namespace vemo::cmd
