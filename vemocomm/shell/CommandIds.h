// Command ids of the link program's menu, kept from its menu resource.
#pragma once

namespace vemo::comm::cmd {

// The frame keys its actions and handlers by these values, so each must be unique: with a repeated
// one, the later action would replace the earlier in the frame's map. Zero cannot be used, since
// the menu table takes it for a sub-menu. The order is the menu's, not numeric: 32779 stands
// before 32773.
inline constexpr int kSelectPort = 32779;
inline constexpr int kReceiveControlData = 32773;
inline constexpr int kReceiveLevelData = 32774;
inline constexpr int kReceiveDetailData = 32775;
inline constexpr int kReceivePierData = 32777;
inline constexpr int kReceiveRoadData = 32778;
inline constexpr int kReceiveStakeoutData = 32783;
inline constexpr int kSendKnownPoints = 32771;
inline constexpr int kSendSurveyData = 32772;
inline constexpr int kSendLevelData = 32780;
inline constexpr int kSendPlaneTransformData = 32781;
inline constexpr int kSendHeightTransformData = 32782;
inline constexpr int kSendStakeoutPoints = 32784;
inline constexpr int kSendTextFile = 32785;
inline constexpr int kReportPlaneResult = 32786;
inline constexpr int kReportLevelResult = 32787;
inline constexpr int kReportPlaneFieldBook = 32788;
inline constexpr int kReportLevelFieldBook = 32789;
inline constexpr int kReportStationTable = 32790;
inline constexpr int kReportHeightDifference = 32791;
inline constexpr int kAppAbout = 57664;

}  // namespace vemo::comm::cmd
