// Language and units settings: defaults, values written back at every start,
// values that cannot be read, the text table and the contact paragraph.
#include "app/Localization.h"
#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The country is part of each locale because SystemLanguageFlag looks at it too: Russian in Russia
// gives 1, Russian in Ukraine gives 0. Flag 1 goes with the Russian texts, 0 with the English
// ones.
const QLocale Russian(QLocale::Russian, QLocale::Russia);
const QLocale English(QLocale::English, QLocale::UnitedStates);

TEST(Localization, FirstStartWritesLanguage1AndUnits0)
{
    for (const QLocale& system : { Russian, English }) {
        // Made anew in each pass, since InitLocalization writes its values back: the second pass
        // must again find nothing stored. The English pass shows that the default of 1 does not
        // come from the system's language.
        ScopedSettings settings;
        InitLocalization(system);
        EXPECT_FALSE(IsEnglish());
        EXPECT_EQ(UnitsFlag(), 0);
        EXPECT_EQ(UnitFactor1(), 1.0);
        QSettings stored = settings.Open();
        EXPECT_EQ(stored.value(QStringLiteral("Param/Language")).toInt(), 1);
        EXPECT_EQ(stored.value(QStringLiteral("Param/Units")).toInt(), 0);
    }
}

TEST(Localization, StoredValuesAreTakenAndWrittenBack)
{
    struct Case {
        QVariant language;
        QVariant units;
        QLocale system;
        int expectedLanguage;
        int expectedUnits;
    };
    const Case cases[] = {
        { 0, 1, Russian, 0, 1 },
        { 1, 0, English, 1, 0 },
        // A value that is no integer keeps the system's language and units 0.
        { QStringLiteral("abc"), QStringLiteral("x"), English, 0, 0 },
        { QStringLiteral("abc"), 2, Russian, 1, 2 },
    };
    for (const Case& c : cases) {
        ScopedSettings settings;
        {
            // The inner block ends the life of this QSettings before InitLocalization runs, and
            // its destructor writes out what is still pending.
            QSettings stored = settings.Open();
            stored.setValue(QStringLiteral("Param/Language"), c.language);
            stored.setValue(QStringLiteral("Param/Units"), c.units);
        }
        InitLocalization(c.system);
        EXPECT_EQ(LanguageFlag(), c.expectedLanguage);
        EXPECT_EQ(UnitsFlag(), c.expectedUnits);
        // Any units value but 0 selects the scaled factors: the last case stores 2, which is kept
        // as 2 and still gives 0.01 and 10.
        EXPECT_EQ(UnitFactor1(), c.expectedUnits != 0 ? 0.01 : 1.0);
        EXPECT_EQ(UnitFactor2(), c.expectedUnits != 0 ? 10.0 : 1.0);
        QSettings stored = settings.Open();
        EXPECT_EQ(stored.value(QStringLiteral("Param/Language")).toInt(), c.expectedLanguage);
        EXPECT_EQ(stored.value(QStringLiteral("Param/Units")).toInt(), c.expectedUnits);
    }
}

TEST(Localization, TextTableAndContactFollowTheLanguage)
{
    ScopedSettings settings;
    // The system passed to InitLocalization is the opposite of the stored language, here and
    // below, so the texts can only follow the stored value.
    settings.Open().setValue(QStringLiteral("Param/Language"), 0);
    InitLocalization(Russian);
    EXPECT_EQ(GetLocalText(QStringLiteral("Wait")), QStringLiteral("Wait..."));
    EXPECT_TRUE(GetContactMessage().startsWith(QStringLiteral("\r\n\r\nPlease")));
    settings.Open().setValue(QStringLiteral("Param/Language"), 1);
    InitLocalization(English);
    EXPECT_EQ(GetLocalText(QStringLiteral("Wait")), QStringLiteral("Ждите..."));
    // An unknown key gives an empty text, not the key itself.
    EXPECT_EQ(GetLocalText(QStringLiteral("NoSuchKey")), QString());
    EXPECT_TRUE(GetContactMessage().startsWith(QStringLiteral("\r\n\r\nОпишите")));
}

TEST(Localization, SystemLanguageIsRussianOnlyForRussia)
{
    EXPECT_EQ(SystemLanguageFlag(Russian), 1);
    EXPECT_EQ(SystemLanguageFlag(QLocale(QLocale::Russian, QLocale::Ukraine)), 0);
    EXPECT_EQ(SystemLanguageFlag(English), 0);
}

// The standard save dialogs (report, DXF) and message-box buttons once spoke
// English in the Russian program: Qt's own translations follow the language.
TEST(Localization, QtsOwnTranslationsFollowTheLanguage)
{
    ScopedSettings settings;
    settings.Open().setValue(QStringLiteral("Param/Language"), 1);
    InitLocalization(English);
    // Comes after InitLocalization, whose language decides which translations are installed.
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    {
        QFileDialog dialog(nullptr, QStringLiteral("Вывод в CAD - Ortamir10"));
        // Qt then builds the dialog from its own widgets; a native one would leave no QPushButton
        // to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList captions;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            captions << button->text();
        EXPECT_TRUE(captions.contains(QStringLiteral("&Сохранить"))) << captions.join(u',').toStdString();
    }
    // Back to English in the same process: the Russian translation installed above must no longer
    // answer.
    settings.Open().setValue(QStringLiteral("Param/Language"), 0);
    InitLocalization(English);
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
