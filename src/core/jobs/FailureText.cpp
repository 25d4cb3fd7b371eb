/*
 * Turns the cause of an outcome into a translated sentence or a fixed code. FailureText and
 * FailureCode switch over the causes separately, so a new cause needs a case in both; one without
 * a case gives the same empty string as success. One helper adds the system's error for reading,
 * writing and folders that could not be made.
 */
#include "FailureText.h"

#include <QCoreApplication>
#include <cstring>

namespace vorlanta::jobs {
namespace {

QString WithSystemError(const QString& text, int error) {
  // 0 means that there is no errno to explain; strerror would still return a text for it.
  if (error == 0) return text;
  // strerror answers in the locale's encoding, hence fromLocal8Bit. With EACCES in an English
  // locale, 无法写入 becomes 无法写入：Permission denied.
  return text + QCoreApplication::translate("FailureText", "：") +
         QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString FailureText(const imaging::Outcome& outcome) {
  using imaging::Failure;
  // Without a default label, a compiler that checks enum switches can warn about a cause that has
  // no text.
  switch (outcome.Cause()) {
    case Failure::None:
      return QString();
    case Failure::OutputExists:
      return QCoreApplication::translate("FailureText", "输出文件已存在，未覆盖");
    case Failure::NotAPicture:
      return QCoreApplication::translate("FailureText", "不是图片或图片已损坏");
    case Failure::UnsupportedType:
      return QCoreApplication::translate("FailureText", "不支持的图片类型");
    case Failure::CannotRead:
      // Only this cause and CannotWrite show the outcome's errno.
      return WithSystemError(QCoreApplication::translate("FailureText", "无法读取"), outcome.Error());
    case Failure::CannotWrite:
      return WithSystemError(QCoreApplication::translate("FailureText", "无法写入"), outcome.Error());
    case Failure::TooLarge:
      return QCoreApplication::translate("FailureText", "图片太大");
    case Failure::Skipped:
      return QCoreApplication::translate("FailureText", "按本页设置不作处理");
    case Failure::BadName:
      return QCoreApplication::translate("FailureText", "输出文件名无效");
    case Failure::Stopped:
      return QCoreApplication::translate("FailureText", "任务已停止，未处理完");
    case Failure::TooSmall:
      return QCoreApplication::translate("FailureText", "结果小于一个像素");
    case Failure::IsSource:
      return QCoreApplication::translate("FailureText", "输出文件是本次处理的源图片，未覆盖");
    case Failure::WrittenByRun:
      return QCoreApplication::translate("FailureText", "输出文件已由本次处理的另一张图片写入，未覆盖");
    case Failure::OverMaxBytes:
      return QCoreApplication::translate("FailureText", "输出文件超出限定的字节数，未写入");
  }
  return QString();
}

QString FolderNotMadeText(int error) {
  return WithSystemError(QCoreApplication::translate("FailureText", "不能新建输出目录"), error);
}

// The codes are literals outside translation, so they stay the same in every language and when an
// enumerator is renamed. They need not follow the names: IsSource gives output-is-source.
QString FailureCode(imaging::Failure cause) {
  using imaging::Failure;
  switch (cause) {
    case Failure::None:
      return QString();
    case Failure::OutputExists:
      return QStringLiteral("output-exists");
    case Failure::NotAPicture:
      return QStringLiteral("not-a-picture");
    case Failure::UnsupportedType:
      return QStringLiteral("unsupported-type");
    case Failure::CannotRead:
      return QStringLiteral("cannot-read");
    case Failure::CannotWrite:
      return QStringLiteral("cannot-write");
    case Failure::TooLarge:
      return QStringLiteral("too-large");
    case Failure::Skipped:
      return QStringLiteral("skipped");
    case Failure::BadName:
      return QStringLiteral("bad-name");
    case Failure::Stopped:
      return QStringLiteral("stopped");
    case Failure::TooSmall:
      return QStringLiteral("too-small");
    case Failure::IsSource:
      return QStringLiteral("output-is-source");
    case Failure::WrittenByRun:
      return QStringLiteral("output-written-by-run");
    case Failure::OverMaxBytes:
      return QStringLiteral("over-max-bytes");
  }
  return QString();
}

}  // namespace vorlanta::jobs
