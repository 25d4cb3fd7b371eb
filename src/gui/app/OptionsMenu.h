// The "选项(&O)" menu: how every job and the preview treat a photograph (orientation, metadata,
// GPS position, JPEG quality) and what a run does about existing outputs, writing and dates. Its entries of
// the settings file are its own, like a tab's.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>

#include "jobs/Jobs.h"
#include "picture/Photo.h"
#include "settings/IniFile.h"

namespace vorlanta::gui {

class OptionsMenu : public QObject {
  Q_OBJECT
 public:
  // Builds the menu as a child of owner, which also owns the quality dialog.
  explicit OptionsMenu(QWidget* owner);

  QMenu* Menu() const { return mnuOptions; }
  imaging::PhotoPolicy Policy() const;
  void SetPolicy(const imaging::PhotoPolicy& policy);
  // The run's choices of every job: skipExisting, dryRun and keepDates into options.
  void FillRunChoices(jobs::RunOptions& options) const;

  // [Photo]: a missing or unreadable value, and a quality outside 1 to 100, gives the default.
  // [Run]: skipping existing outputs and keeping dates; a dry run is never kept, so that a
  // window opened later cannot seem to work while it writes nothing.
  void Load(const settings::IniFile& ini);
  void Save(settings::IniFile& ini) const;

  void mnuJpegQualityClick();

  QMenu* mnuOptions;
  QAction* mnuOrientation;
  QAction* mnuMetadata;
  QAction* mnuStripGps;
  QAction* mnuPlainCopies;
  QAction* mnuJpegQuality;
  QAction* mnuSkipExisting;
  QAction* mnuDryRun;
  QAction* mnuKeepDates;

 signals:
  void PolicyChanged();

 private:
  void Update();

  QWidget* owner_;
  int jpegQuality_;
};

}  // namespace vorlanta::gui
