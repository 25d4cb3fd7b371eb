// The pictures of ../shared/testdata (codec projects' own test files), for tests that must meet
// files nobody here made.
#pragma once

#include <QString>
#include <QStringList>

namespace vorlanta::testing {

QString SharedTestdataDir();  // empty when the folder is not there
// Every picture file of the folder, by full path, sorted.
QStringList SharedPictures();
// Files that must be refused: PngSuite's deliberately broken "x" files, and files in formats or
// codings the program does not read (with the reason beside each name in the source).
bool ExpectedRefused(const QString& path);

}  // namespace vorlanta::testing
