// Qt's own Chinese translations, so its standard buttons and dialogs (Yes/No,
// the file dialog, print and page set-up) speak the program's language.
#pragma once

class QCoreApplication;
class QTranslator;

namespace vemo {

// Installs the Simplified Chinese translations of Qt's widgets from Qt's
// translations folder (the application owns the translator); nullptr when
// they are not installed there.
QTranslator* InstallQtTranslations(QCoreApplication& app);

}  // namespace vemo
