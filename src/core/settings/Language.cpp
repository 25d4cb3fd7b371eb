/*
 * Settles whether the program's texts appear in Chinese or English and puts the matching
 * translator in place. Codes from the command line and the settings file both go through
 * ParseLanguage, and the locale decides when the settings file gives no usable one.
 * InstallTranslations then acts on the language it is handed and can be called again to switch.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "IniFile.h"

namespace vorlanta::settings {

std::optional<Language> ParseLanguage(const QString& text) {
  const QString code = text.trimmed().toLower();
  if (code == QLatin1String("zh")) return Language::Chinese;
  if (code == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

Language LocaleLanguage(const QLocale& locale) {
  return locale.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

Language ChosenLanguage(const IniFile& ini, const QLocale& locale) {
  // An unknown code such as "fr" parses to nothing, so a mistyped setting falls back to the locale
  // instead of failing.
  const std::optional<Language> stored =
      ParseLanguage(ini.ReadString(kLanguageSection, kLanguageKey, QString()));
  return stored ? *stored : LocaleLanguage(locale);
}

bool TakeLanguageOption(QStringList& arguments, std::optional<Language>& chosen) {
  // Returns at the first option found, so removing entries cannot upset the index; a second option
  // would stay in arguments.
  for (int i = 1; i < arguments.size(); ++i) {
    QString value;
    if (arguments[i] == QLatin1String("--lang")) {
      if (i + 1 >= arguments.size()) return false;
      value = arguments[i + 1];
      arguments.remove(i, 2);
    } else if (arguments[i].startsWith(QLatin1String("--lang="))) {
      value = arguments[i].mid(7);
      arguments.remove(i);
    } else {
      continue;
    }
    // An unknown value clears an earlier choice, and the option is already gone from arguments; a
    // missing value changes neither.
    chosen = ParseLanguage(value);
    return chosen.has_value();
  }
  return true;
}

QString LanguageOptionError() { return QCoreApplication::translate("Language", "--lang 须为 zh 或 en"); }

void InstallTranslations(QCoreApplication& app, Language language) {
  // One translator for the program's texts, one for Qt's own; both children of app.
  QTranslator* own = app.findChild<QTranslator*>(QStringLiteral("vorlanta-own"), Qt::FindDirectChildrenOnly);
  QTranslator* qt = app.findChild<QTranslator*>(QStringLiteral("vorlanta-qt"), Qt::FindDirectChildrenOnly);
  if (own == nullptr) {
    own = new QTranslator(&app);
    own->setObjectName(QStringLiteral("vorlanta-own"));
  }
  if (qt == nullptr) {
    qt = new QTranslator(&app);
    qt->setObjectName(QStringLiteral("vorlanta-qt"));
  }
  // Both come out first, so switching from English to Chinese leaves no English texts installed.
  QCoreApplication::removeTranslator(own);
  QCoreApplication::removeTranslator(qt);
  if (language == Language::English) {
    // Qt's own texts are English already.
    if (own->load(QStringLiteral(":/i18n/vorlanta_en.qm"))) QCoreApplication::installTranslator(own);
  } else {
    // 是(Y) / 否(N) on the standard buttons.
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qt);
  }
}

}  // namespace vorlanta::settings
