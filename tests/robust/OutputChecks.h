// Looks over the folders that a job left behind.
#pragma once

#include <QString>
#include <QStringList>

namespace vorlanta::testing {

// Every file below dir (hidden ones included), as paths relative to dir, sorted.
QStringList FilesBelow(const QString& dir);
// Hidden temporary files of an interrupted or failed save below dir.
QStringList TemporariesBelow(const QString& dir);
// Picture-named files below dir that do not decode to a whole picture.
QStringList DamagedPicturesBelow(const QString& dir);

}  // namespace vorlanta::testing
