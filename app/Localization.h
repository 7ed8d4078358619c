#pragma once
// The program's language and units settings and its small bilingual text
// table. The settings live in QSettings (organisation "Zelt", application
// "OrtaS", group "Param", integer values "Language" and "Units") and are read
// and written back at every start, so that they always exist after the first.

#include <QLocale>
#include <QSettings>
#include <QString>

#include <stdexcept>

// A failed write of the settings.
class ELocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's own settings (organisation "Zelt", application "OrtaS").
QSettings ProgramSettings();

// Reads "Language" (1 Russian, 0 English; default 1) and "Units" (default 0),
// writes both back and fills the text table. A value that cannot be read is
// ignored; a failed write throws ELocalizationError.
void InitLocalization();
// The same with the system locale given (tests).
void InitLocalization(const QLocale& systemLocale);

// 1 when the system's default language is Russian (Russia), else 0: the flag a
// damaged "Language" value leaves in place.
int SystemLanguageFlag(const QLocale& systemLocale);

bool IsEnglish();
int LanguageFlag();
int UnitsFlag();
// 1.0 and 1.0 with Units 0; 0.01 and 10.0 otherwise. Nothing reads them yet.
double UnitFactor1();
double UnitFactor2();

// The text of a table entry in the current language; empty for an unknown key.
QString GetLocalText(const QString& key);

// Loads Qt's own translations for the program's language (qtbase_ru from Qt's
// translations folder in the Russian program), so that the standard file
// dialogs and message-box buttons speak the program's language; an English
// program takes none. False when the file could not be loaded.
bool InstallQtTranslations();

// The contact paragraph that follows the top-level error message: two line
// breaks, then the maker's contact data, English when IsEnglish.
QString GetContactMessage();
