// The window icons of the two programs, drawn at run time: a triangle of
// survey marks, in the main program's colours or the link program's.
#pragma once

#include <QIcon>

namespace vemo {

// Every window of a program that sets no icon of its own shows it.
enum class ProgramKind { Adjustment, FieldBookLink };
QIcon ProgramIcon(ProgramKind kind);

}  // namespace vemo
