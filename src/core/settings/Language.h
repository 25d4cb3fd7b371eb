// The language of the program's texts. The texts are written in Chinese; English comes from the
// translation built from translations/vorlanta_en.ts. Qt's own texts (standard buttons, file
// dialogs) follow the same choice.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace vorlanta::settings {

class IniFile;

enum class Language { Chinese, English };

// "zh" or "en" (letter case aside); anything else gives nothing.
std::optional<Language> ParseLanguage(const QString& text);
// Chinese for a Chinese locale, English for every other.
Language LocaleLanguage(const QLocale& locale);
// The settings file's choice ([Language] Language=zh|en), else the locale's.
Language ChosenLanguage(const IniFile& ini, const QLocale& locale = QLocale::system());

// Takes "--lang X" or "--lang=X" (from index 1 on) out of arguments, setting chosen; false for a
// missing or unknown language, for which LanguageOptionError() is the message.
bool TakeLanguageOption(QStringList& arguments, std::optional<Language>& chosen);
QString LanguageOptionError();

// Where the choice is kept in the settings file; an empty or missing value follows the locale.
inline const char* const kLanguageSection = "Language";
inline const char* const kLanguageKey = "Language";

// Installs the translations for language into app (replacing ones installed before by this call).
void InstallTranslations(QCoreApplication& app, Language language);

}  // namespace vorlanta::settings
