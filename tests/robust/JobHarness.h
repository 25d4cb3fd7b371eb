// Runs the seven jobs in this process with scripted answers, and knows what each job should make
// of a picture: the output's name and size, and its result texts.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "jobs/JobUi.h"
#include "jobs/Jobs.h"
#include "jobs/SourceList.h"

namespace vorlanta::testing {

struct JobCase {
  const char* name;
  QString success;
  QString failure;
  // Runs the job over the list, writing below outputFolder (unused by the rename job).
  std::function<jobs::JobOutcome(const jobs::SourceList&, const QString& outputFolder, jobs::JobUi&,
                                 const jobs::RunOptions&)>
      run;
  // The output's file name for a source file name; nothing for the rename job.
  std::function<QString(const QString& fileName)> outputName;
  // The output's size for a source of the given size, or nothing when the job must refuse it.
  std::function<std::optional<QSize>(QSize source)> outputSize;
  bool inPlace = false;  // renames instead of writing outputs
  // The job copies such a source byte for byte without decoding it, damaged or not: a conversion
  // to the source's own type, a width-or-height thumbnail whose side already has the size (both
  // report success) or whose side reads as 0 (reported as failure). Gives the reported result.
  std::function<std::optional<bool>(const QString& fileName, QSize headerSize)> copies = nullptr;
  // The copy is made only of a sound picture: a damaged source fails like any other (conversion).
  bool copiesOnlyPictures = false;
};

// Every job, with values under which every sound picture of a few pixels or more succeeds.
const std::vector<JobCase>& AllJobs();
const JobCase& JobNamed(const QString& name);

// A line's path and whether it reports success; nullopt when it ends in neither text.
struct ParsedLine {
  QString path;
  bool succeeded = false;
};
std::optional<ParsedLine> ParseLine(const JobCase& job, const QString& line);

// The list that the file list would show for folder, with sub-folders included.
jobs::SourceList ListWithSubfolders(const QString& folder);

}  // namespace vorlanta::testing
