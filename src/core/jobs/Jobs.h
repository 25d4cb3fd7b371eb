// The seven jobs, each run on the calling thread from its checks to its final message.
// The window runs them on a worker thread of its own; the command line and tests call them directly.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "JobUi.h"
#include "JobValues.h"
#include "SourceList.h"
#include "picture/MemoryBudget.h"

namespace vorlanta::jobs {

enum class JobOutcome {
  CheckFailed,  // a check stopped the job with its message; nothing was written
  Declined,     // the person declined to create the output folder
  Finished,     // the item loop ran and the final message was shown
};

// What a job would do with one entry of its list, from the job's own plan for it: the job's
// checks run (a refusal is shown as usual), the output folder steps pass without a question, and
// the entry's render call saves into memory, so a copy is seen as a copy and a failure as the
// failure its line reports; an output that would replace another picture of the list is refused
// as the run refuses it. No file is written, renamed or made, no result line added.
struct Preview {
  imaging::Outcome outcome = imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  QString source;        // in: the entry to preview, of the list handed in (empty: the first)
  int number = 0;        // in: the entry's number in the whole list (a renaming's numbers count on it)
  QString output;        // the path the job would write, or the one a renaming would give the file
  bool inPlace = false;  // the job renames the file rather than writing one
  QByteArray bytes;      // what it would write there, also when the line says it failed
  QString result;        // the text the job's line gives after the path (success or failure)
  bool asks = false;     // an output is there already: the job asks before replacing it
};

struct RunOptions {
  int threads = 0;  // render workers; 0 = as many as the CPU affinity and quota allow
  // Which pictures this run takes (by full path), for a share of a job split over several
  // processes; a picture not taken is passed over without a line. Empty: every picture.
  std::function<bool(const QString& source)> takes;
  Preview* preview = nullptr;                           // when given, the run only previews (see Preview)
  qint64 memoryBudget = imaging::kDefaultMemoryBudget;  // what the pictures in hand may take together
  imaging::PhotoPolicy photo;  // orientation, metadata and quality of every render of the run
  // An output that is there already is left alone, unasked, and counted as done (a rerun, or a
  // retry of a share, finishes the rest); its line says so (ResultKind::Existing).
  bool skipExisting = false;
  // Nothing is written, renamed, made or removed: each picture is made in memory, and its line
  // says what would be written (ResultKind::Planned), or why not.
  bool dryRun = false;
  // Each output written gets its source's modification time.
  bool keepDates = false;
};

// A job with its values bound, as a front end hands it on.
using JobRun = std::function<JobOutcome(const SourceList& list, JobUi& ui, const RunOptions& options)>;

// The values are taken by reference: a job writes back what its tab would show afterwards
// (the output folder with its final separator, an opacity reset to "100").
JobOutcome RunPercentJob(const SourceList& list, PercentValues& values, JobUi& ui,
                         const RunOptions& options = {});
JobOutcome RunPixelJob(const SourceList& list, PixelValues& values, JobUi& ui,
                       const RunOptions& options = {});
JobOutcome RunWOrHJob(const SourceList& list, WOrHValues& values, JobUi& ui, const RunOptions& options = {});
JobOutcome RunRenameJob(const SourceList& list, RenameValues& values, JobUi& ui,
                        const RunOptions& options = {});
JobOutcome RunConvertJob(const SourceList& list, ConvertValues& values, JobUi& ui,
                         const RunOptions& options = {});
JobOutcome RunCropJob(const SourceList& list, CropValues& values, JobUi& ui, const RunOptions& options = {});
JobOutcome RunWatermarkJob(const SourceList& list, WatermarkValues& values, JobUi& ui,
                           const RunOptions& options = {});

}  // namespace vorlanta::jobs
