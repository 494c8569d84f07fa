/*
 * Makes Qt's own widgets speak Chinese by setting the default locale and then putting two
 * translators on the application: the catalogue from Qt's translations folder and a small built-in
 * table. Qt asks the translator installed last first, so the table is searched before the
 * catalogue, and a text it lacks goes on to the catalogue.
 */
#include "platform/qt/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace vemo {

QTranslator* InstallQtTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Owned by the application, which keeps it for the rest of the run.
    auto* translator = new QTranslator(&app);
    if (!translator->load("qtbase_zh_CN", folder)) {
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

namespace {

// Texts Qt's widgets ask for whose Chinese the installed translations lack.
class CMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Nothing is loaded into this translator, so the base class would report it empty, and
    // installTranslator would then send no language change event.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const struct {
            const char* context;
            const char* source;
            const char* chinese;
        } kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "File", "文件"},
        };
        for (const auto& t : kTexts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0)
                return QString::fromUtf8(t.chinese);
        // A null string, unlike an empty one, tells Qt to ask the next translator.
        return {};
    }
};

}  // namespace

QTranslator* InstallMissingQtTranslations(QCoreApplication& app) {
    auto* translator = new CMissingQtTexts(&app);
    app.installTranslator(translator);
    return translator;
}

QLocale ProgramLocale(const QLocale& system) {
    if (system.language() == QLocale::Chinese) return system;
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

void SpeakChinese(QCoreApplication& app) {
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    // A nullptr result is ignored: without the catalogue the built-in texts are still installed.
    InstallQtTranslations(app);
    InstallMissingQtTranslations(app);
}

}  // namespace vemo
