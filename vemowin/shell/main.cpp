// The main program: start-up, the event loop, and the options saved at exit.
#include <clocale>

#include "platform/Platform.h"
#include "platform/qt/GuardedCommands.h"
#include "platform/qt/Translations.h"
#include "vemowin/shell/VemowinApp.h"

int main(int argc, char* argv[]) {
    vemo::CGuardedApplication app(argc, argv, vemo::kAppTitle);
    // Qt adopts the user's locale; numbers in files and reports are always
    // written and read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    vemo::SpeakChinese(app);
    vemo::CVemowinApp theApp;
    if (!theApp.InitInstance(app.arguments())) return 1;
    int code = app.exec();
    theApp.ExitInstance();
    return code;
}
