// Why a file failed, in words for the person (the command line's standard error, the window's
// tooltip on a failed line) and as a stable code for machines (the command line's JSON).
#pragma once

#include <QString>

#include "io/Outcome.h"

namespace vorlanta::jobs {

// The program's text for a failed outcome, with the system's error where there is one; empty for
// success.
QString FailureText(const imaging::Outcome& outcome);

// Why an output folder could not be made, with the system's error where there is one.
QString FolderNotMadeText(int error);

// A lower-case identifier such as "cannot-write"; empty for Failure::None.
QString FailureCode(imaging::Failure cause);

}  // namespace vorlanta::jobs
