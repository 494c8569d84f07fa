#include "vemocomm/shell/LinkDialogs.h"

namespace vemo::comm {

LinkDialogs DefaultLinkDialogs() {
    LinkDialogs dialogs;
    return dialogs;
}

}  // namespace vemo::comm
