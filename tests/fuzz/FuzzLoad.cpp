// libFuzzer target for the load path: whatever the bytes, measuring, decoding and thumbnailing
// must end without a crash, a hang or an allocation beyond the pixel limit.
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "LoadCheck.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  // Damaged inputs are the point here: their warnings would only slow the run down.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString failed =
      vorlanta::testing::CheckLoad(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  if (!failed.isEmpty()) {
    std::fprintf(stderr, "load check failed: %s\n", qPrintable(failed));
    __builtin_trap();
  }
  return 0;
}
