// Qt's own Chinese translations, so its standard buttons and dialogs (Yes/No,
// the file dialog, print and page set-up) speak the program's language, and
// the Chinese locale for the dates and sizes they show.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace vemo {

// Installs the Simplified Chinese translations of Qt's widgets from Qt's
// translations folder (the application owns the translator); nullptr when
// they are not installed there.
QTranslator* InstallQtTranslations(QCoreApplication& app);

// Installs the Chinese texts of Qt's file dialog that its translations lack
// (the type "Folder" of a folder, "Drive"); the application owns the
// translator.
QTranslator* InstallMissingQtTranslations(QCoreApplication& app);

// The locale the programs' windows use: the user's own when it is Chinese
// (any script or country), else Simplified Chinese of China.
QLocale ProgramLocale(const QLocale& system);
// Makes ProgramLocale(the system's) the default of every widget, and installs
// Qt's Chinese translations with the missing ones; called once at start-up by
// both programs.
void SpeakChinese(QCoreApplication& app);

}  // namespace vemo
