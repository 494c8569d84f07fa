// The field-book link program: start-up, the event loop, and the data folder
// saved at exit.
#include <clocale>

#include "platform/qt/GuardedCommands.h"
#include "platform/qt/Translations.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/shell/VemocommApp.h"

int main(int argc, char* argv[]) {
    vemo::CGuardedApplication app(argc, argv, vemo::comm::kCommTitle);
    // Numbers in files and reports are always written and read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    vemo::SpeakChinese(app);
    vemo::comm::CVemocommApp theApp;
    if (!theApp.InitInstance()) return 1;
    int code = app.exec();
    theApp.ExitInstance();
    return code;
}
