// What a job tab needs from the window around it: the folder tree's selection, the folder
// chooser, and a worker thread to run its job on.
#pragma once

#include <QString>
#include <functional>

#include "jobs/JobUi.h"
#include "jobs/Jobs.h"
#include "jobs/SourceList.h"

namespace vorlanta::gui {

class JobTab;

using JobFunction = std::function<jobs::JobOutcome(const jobs::SourceList&, jobs::JobUi&)>;
using JobDone = std::function<void(jobs::JobOutcome)>;

class JobHost {
 public:
  virtual ~JobHost() = default;
  // Full path of the folder selected in the main folder tree, or empty when it is no directory.
  virtual QString SelectedTreeFolder() = 0;
  // Shows the folder chooser; its answer, or empty.
  virtual QString BrowseFolder() = 0;
  // Runs job over the file list on a worker thread; done runs on the window's thread afterwards.
  virtual void StartJob(JobTab* tab, JobFunction job, JobDone done) = 0;
  // What every job run from the window takes besides its values (the photo choices of the menu).
  virtual jobs::RunOptions JobOptions() const { return {}; }
  virtual void StopJob() = 0;
  virtual bool JobRunning() const = 0;
  // Reads the file list's folder again (after a job that renamed files).
  virtual void RefreshFileList() {}
};

}  // namespace vorlanta::gui
