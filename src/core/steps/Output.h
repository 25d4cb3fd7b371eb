// The output file around a chain: whether one may be written there, and a copy written whole.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::steps {

// Whether two paths name one file: the case of names counts where the file system says so.
bool SameFile(const QString& a, const QString& b);

// Whether something is at the path that a save would replace (a dangling link counts).
bool OutputExists(const QString& path);

// False when the output exists and may not be replaced; otherwise true, with an existing output
// made writable so that it can be replaced.
bool PrepareOutput(const imaging::RunContext& run, const QString& output, bool allowOverwrite);

// Writes a copy's bytes (imaging::Source::CopyBytes) into the run's sink: Written with the source's
// size.
imaging::Outcome WriteCopy(const imaging::RunContext& run, const QByteArray& bytes, const QString& output,
                           QSize size);

}  // namespace vorlanta::steps
