// What the load path must do with any bytes: measure, decode and thumbnail without a crash, and
// agree with itself. Shared by the fuzz target and the test that replays its corpus and findings.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlanta::testing {

// Empty when the bytes pass every check; otherwise the check that failed.
QString CheckLoad(const QByteArray& bytes);

}  // namespace vorlanta::testing
