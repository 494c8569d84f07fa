// Packed sexagesimal angles (D.MMSS: degrees, then two digits of minutes and
// two or more of seconds), as typed by the user and stored in the profile.
#pragma once

namespace vemo {

// True when dms is a finite packed D.MMSS value whose minutes and whole
// seconds are below 60, read from its digits to ten decimals (1e-6 arc
// seconds), so that a typed 111.3, stored as 111.2999…, is 111°30'00".
bool IsPackedDms(double dms);

}  // namespace vemo
