#include "platform/PackedDms.h"

#include <cmath>
#include <string>

#include "platform/TextFormat.h"

namespace vemo {

bool IsPackedDms(double dms) {
    if (!std::isfinite(dms)) return false;
    const std::string text = FormatText("%.10f", std::fabs(dms));
    // Whatever the locale prints as the decimal point, it follows the digits.
    const size_t point = text.find_first_not_of("0123456789");
    const char tensOfMinutes = text[point + 1], tensOfSeconds = text[point + 3];
    return tensOfMinutes < '6' && tensOfSeconds < '6';
}

}  // namespace vemo
