// libFuzzer target for the settings file: any bytes must read without a crash, and a value the
// program writes must read back unchanged after a save and a reload, whatever else the file holds.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "settings/IniFile.h"

namespace settings = vorlanta::settings;

namespace {
QString g_path;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  const QString dir = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  g_path = QStringLiteral("%1/vorlanta-fuzz-%2.ini").arg(dir).arg(getpid());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file goes whatever the input did, so a run leaves none behind.
  struct Removed {
    ~Removed() { QFile::remove(g_path); }
  } removed;
  {
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  settings::IniFile ini(g_path);
  const QString sections[] = {QStringLiteral("Main"), QStringLiteral("percent"), QStringLiteral("[x]")};
  const QString keys[] = {QStringLiteral("Width"), QStringLiteral("ActivePage"), QStringLiteral("a=b")};
  for (const QString& s : sections)
    for (const QString& k : keys) {
      (void)ini.ReadString(s, k, QStringLiteral("default"));
      (void)ini.ReadInteger(s, k, 7);
      (void)ini.ReadBool(s, k, true);
    }

  const QString value = QStringLiteral("D:\\out\\ 缩略图 ;=[]");
  ini.WriteString(QStringLiteral("Percent"), QStringLiteral("SavePath"), value);
  ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Width"), -16777208);
  if (!ini.Save()) return 0;
  settings::IniFile again(g_path);
  if (again.ReadString(QStringLiteral("percent"), QStringLiteral("savepath"), QString()) != value)
    __builtin_trap();
  if (again.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("WIDTH"), 0) != -16777208) __builtin_trap();
  return 0;
}
