// The report commands of the link program's menu: choose the result or
// field-book file in the open dialog (starting in the folder last chosen),
// write the report beside it, and return its path for the text viewer;
// nullopt on cancel or after a message.
#pragma once

#include <optional>
#include <string>

namespace vemo::comm {

std::optional<std::string> RunPlaneResultReport();
std::optional<std::string> RunLevelResultReport();
std::optional<std::string> RunPlaneFieldBookReport();
std::optional<std::string> RunLevelFieldBookReport();
std::optional<std::string> RunStationTable();

}  // namespace vemo::comm
