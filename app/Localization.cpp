/*
 * Holds the language and units settings in file-level variables, together with a table of
 * two-language texts. InitLocalization fills them from the stored settings and writes the values
 * back; the getters, GetLocalText, GetContactMessage and InstallQtTranslations then only read that
 * state. Until it has run, the program counts as Russian with units 0 and an empty table, so it
 * belongs before the others.
 */
#include "app/Localization.h"

#include "model/StrUtils.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include <map>
#include <memory>
#include <optional>

namespace {

int languageFlag = 1;
int unitsFlag = 0;
double unitFactor1 = 1.0;
double unitFactor2 = 1.0;
std::map<QString, QString> textTable;

// A stored integer, or nothing when the value is absent or not an integer.
std::optional<int> ReadInteger(QSettings& settings, const QString& name, int defaultValue)
{
    const QVariant value = settings.value(name);
    // An absent value gives the default; only a value that is present but unreadable gives
    // nothing, which lets the caller keep its own fallback.
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Read through text, so " 1 " gives 1, while "1.5" or "abc" fails.
    const int result = value.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return result;
}

void WriteInteger(QSettings& settings, const QString& name, int value)
{
    settings.setValue(name, value);
}

} // namespace

int SystemLanguageFlag(const QLocale& systemLocale)
{
    // Both parts must match: Russian in Belarus gives 0.
    return systemLocale.language() == QLocale::Russian && systemLocale.territory() == QLocale::Russia ? 1 : 0;
}

void InitLocalization()
{
    InitLocalization(QLocale::system());
}

QSettings ProgramSettings()
{
    // QSettings cannot be copied or moved, so it has to be built in the return statement itself.
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelt"), QStringLiteral("OrtaS"));
}

void InitLocalization(const QLocale& systemLocale)
{
    // Survives only a damaged entry. On an English system "abc" leaves 0, but a missing entry
    // gives 1.
    languageFlag = SystemLanguageFlag(systemLocale);
    textTable.clear();

    QSettings settings = ProgramSettings();
    settings.beginGroup(QStringLiteral("Param"));
    if (const auto stored = ReadInteger(settings, QStringLiteral("Language"), 1))
        languageFlag = *stored;
    WriteInteger(settings, QStringLiteral("Language"), languageFlag);

    // Reset first, so that a damaged entry does not keep the value of an earlier call.
    unitsFlag = 0;
    if (const auto stored = ReadInteger(settings, QStringLiteral("Units"), 0))
        unitsFlag = *stored;
    unitFactor1 = unitsFlag != 0 ? 0.01 : 1.0;
    unitFactor2 = unitsFlag != 0 ? 10.0 : 1.0;
    WriteInteger(settings, QStringLiteral("Units"), unitsFlag);
    settings.endGroup();
    // Forces the write now, so that the status below already reflects it.
    settings.sync();
    if (settings.status() == QSettings::AccessError)
        throw ELocalizationError(
            "Не удалось записать настройки программы (" + settings.fileName().toStdString() + ")");

    // English first, then Russian; a text itself cannot contain a semicolon.
    textTable[QStringLiteral("Wait")] = QStringLiteral("Wait...;Ждите...");
}

bool IsEnglish()
{
    return languageFlag == 0;
}

int LanguageFlag()
{
    return languageFlag;
}

int UnitsFlag()
{
    return unitsFlag;
}

double UnitFactor1()
{
    return unitFactor1;
}

double UnitFactor2()
{
    return unitFactor2;
}

QString GetLocalText(const QString& key)
{
    const auto it = textTable.find(key);
    if (it == textTable.end())
        return {};
    const model::TStrArray parts = model::SplitToStrArray(it->second.toStdString(), ';');
    // For "Wait", 0 picks "Wait..." and 1 picks "Ждите...".
    const std::size_t index = IsEnglish() ? 0 : 1;
    return index < parts.size() ? QString::fromStdString(parts[index]) : QString();
}

QString GetContactMessage()
{
    // No address or telephone: invented ones once stood here.
    if (IsEnglish())
        return QStringLiteral("\r\n\r\nPlease describe what you were doing when the error occurred and pass "
                              "the description, with the project file, to the developers of Ortamir10.");
    return QStringLiteral(
        "\r\n\r\nОпишите, пожалуйста, что вы делали, когда возникла ошибка, и передайте это "
        "описание вместе с файлом проекта разработчикам Ortamir10.");
}

bool InstallQtTranslations()
{
    // Qt does not take ownership of an installed translator, so it is kept alive here between
    // calls.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        // Removed before the language is looked at, so a switch to English drops the Russian texts
        // and repeated calls do not stack translators.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (IsEnglish())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
