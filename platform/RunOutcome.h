// What becomes of a run's result files, for every engine alike. A run that
// comes to its end (whatever it returns) settles its files by an explicit
// call on its way out: the engine says how it ended (RunEndOf), and
// SettleRun does what that way means:
//
//   Finished       the run put its whole set in place (CResultSet), or
//                  stopped for any reason it did not state as a short report
//                  (out of memory, a file that could not be written) after
//                  telling why: what is still open is dropped, the previous
//                  results stay byte for byte.
//   StoppedByUser  the user stopped it: nothing goes in place, the previous
//                  results stay as they were.
//   ShortReport    the engine stated that the network as given cannot be
//                  adjusted (a singular matrix, points not reached) and its
//                  report says why: the report (with what goes with it)
//                  goes in place, and the previous run's companion files go
//                  with the previous report, so the report never stands
//                  beside another run's files. Never taken from a writer
//                  left open: a run that ran out of memory leaves its
//                  report open too.
//
// A run that an exception ends never gets there: a writer never closed drops
// its file when it goes (TextFile.h), so such a run leaves nothing of its
// own, whatever it had written, and the previous results stay byte for byte.
// No destructor settles anything: settling takes memory and may fail, and a
// failure must reach the user as any other does.
#pragma once

#include <string>
#include <vector>

#include "platform/TempFiles.h"

namespace vemo {

class CTextWriter;

enum class RunEnd { Finished, StoppedByUser, ShortReport };

// How a run ended, from what its engine stated: stoppedByUser when the user
// confirmed a stop, shortReport when it stopped on a network that cannot be
// adjusted and its report says why.
RunEnd RunEndOf(bool stoppedByUser, bool shortReport);

// Does with a run's open report writers what end means; companions are the
// files of the previous run that go with its report. True when a short
// report went in place (when it could not, the previous results stay).
// Memory too short throws std::bad_alloc, as anywhere else in a run.
bool SettleRun(RunEnd end, const std::vector<CTextWriter*>& reports,
               const std::vector<std::string>& companions);

}  // namespace vemo
