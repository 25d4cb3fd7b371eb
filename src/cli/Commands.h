// The subcommands of vorlanta-batch, one file each. Each takes the whole argument list (program
// name, job name, the job's arguments) and returns the exit status.
#pragma once

#include <QStringList>

namespace vorlanta::cli {

int RunPercentCommand(const QStringList& arguments);
int RunPixelCommand(const QStringList& arguments);
int RunWOrHCommand(const QStringList& arguments);
int RunRenameCommand(const QStringList& arguments);
int RunConvertCommand(const QStringList& arguments);
int RunCropCommand(const QStringList& arguments);
int RunWatermarkCommand(const QStringList& arguments);
int RunRecipeCommand(const QStringList& arguments);
int RunUndoCommand(const QStringList& arguments);

}  // namespace vorlanta::cli
