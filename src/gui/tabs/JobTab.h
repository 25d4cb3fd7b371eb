// One job tab: the rules box on the left, the button box in the middle and the result box
// "执行结果" with the tab's result log, hidden until the tab's first job.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <memory>

#include "JobHost.h"
#include "settings/IniFile.h"

namespace vorlanta::gui {

class JobTab : public QWidget {
  Q_OBJECT
 public:
  struct Names {
    QString tab, rulesBox, buttonBox, resultBox, resultLog;
  };
  JobTab(const Names& names, const QString& rulesCaption, int rulesWidth, int buttonWidth, QWidget* parent);

  virtual void SetHost(JobHost* host) { host_ = host; }
  // The tab's entries of the settings file. Load puts each value into its control so that the
  // controls' own rules run, as typing and clicking would; Save writes what the controls hold.
  virtual void Load(const settings::IniFile& ini) = 0;
  virtual void Save(settings::IniFile& ini) const = 0;
  // The result log: shown (and cleared unless clear is false) at a job's start, lines added as
  // the job reports them.
  void BeginResults(bool clear);
  // reasons: one per line, the tooltip of a failed line (empty for none).
  void AddResultLines(const QStringList& lines, const QStringList& reasons = {});
  // Puts the focus on the control of a field that the tab's job refused.
  void FocusField(const jobs::FieldRef& field);
  // The output folder edit got its final separator from the running job.
  virtual void OutputFolderChanged(const QString& text) { (void)text; }

  // Called by the window around every job: running is whether any job runs, ownJob whether it is
  // this tab's. The start button of the running tab becomes its stop button; the others lock.
  void JobStateChanged(bool running, bool ownJob);
  // This tab's job was asked to stop (closing: the window closes when it has): the button says so
  // at once and takes no second press while the pictures in hand are finished.
  void JobStopping(bool closing);
  // Files done of the job's total; until the first call the bar shows that the job is busy.
  void Progress(int done, int total);

  // The tab's job with what its controls hold now, for the preview of its result.
  virtual jobs::JobRun ResultJob() const = 0;

 signals:
  void ValuesEdited();  // a control of the tab changed its value

 protected:
  QPlainTextEdit* ResultLog() const { return resultLog_; }
  // The control that shows a field of the tab's values, or nullptr.
  virtual QWidget* FieldControl(const jobs::FieldRef& field) const {
    (void)field;
    return nullptr;
  }
  QGroupBox* RulesBox() const { return rulesBox_; }
  QGroupBox* ButtonBox() const { return buttonBox_; }
  // Creates the start button at the top of the button box.
  QPushButton* AddStartButton(const QString& objectName, const QString& caption);
  // The "快速创建" / "高质量创建" pair under the start button; fast selects the first.
  std::pair<QRadioButton*, QRadioButton*> AddSpeedChoice(const QString& fastName, const QString& qualityName,
                                                         bool fast);
  // Runs the tab's job with values and the host's options on the window's worker thread; writeBack
  // gets the values as the job left them (an opacity reset to "100"). The output folder's final
  // separator reaches its edit while the job runs (OutputFolderChanged), so nothing typed later is
  // overwritten.
  template <typename Values>
  void StartJob(Values values,
                jobs::JobOutcome (*run)(const jobs::SourceList&, Values&, jobs::JobUi&,
                                        const jobs::RunOptions&),
                std::function<void(const Values&)> writeBack) {
    if (!host_) return;
    auto shared = std::make_shared<Values>(std::move(values));
    const jobs::RunOptions options = host_->JobOptions();
    host_->StartJob(
        this,
        [shared, run, options](const jobs::SourceList& list, jobs::JobUi& ui) {
          return run(list, *shared, ui, options);
        },
        [shared, writeBack](jobs::JobOutcome) {
          if (writeBack) writeBack(*shared);
        });
  }
  template <typename Values>
  static jobs::JobRun JobWith(Values values, jobs::JobOutcome (*run)(const jobs::SourceList&, Values&,
                                                                     jobs::JobUi&, const jobs::RunOptions&)) {
    return [values, run](const jobs::SourceList& list, jobs::JobUi& ui, const jobs::RunOptions& options) {
      Values copy = values;
      return run(list, copy, ui, options);
    };
  }
  // The control that a table gives for ref's field, when ref names one of Field's.
  template <typename Field>
  static QWidget* ControlOf(const jobs::FieldRef& ref,
                            std::initializer_list<std::pair<Field, QWidget*>> controls) {
    const std::optional<Field> field = ref.As<Field>();
    for (const auto& [known, control] : controls) {
      if (field == known) return control;
    }
    return nullptr;
  }
  // Loading helpers. A radio button loaded as selected is selected and its click rule is to run
  // (true); one loaded as not selected is unselected and runs none.
  static bool LoadRadio(QRadioButton* button, bool selected);
  // Affix positions and the anchor: any value other than 0 selects the second item.
  static void LoadIndex(QComboBox* combo, int value);
  // The Tab key follows the rows of the boxes, left to right and top to bottom, then the button
  // box and the result log: the order of the layouts, not the order the controls were made in.
  // Called at the end of each tab's constructor.
  void OrderFocusByRows();
  // A start press while this tab's job runs stops it; returns true when it did.
  bool StopIfRunning();

  JobHost* host_ = nullptr;

 private:
  QGroupBox* rulesBox_;
  QGroupBox* buttonBox_;
  QGroupBox* resultBox_;
  QPlainTextEdit* resultLog_;
  QPushButton* startButton_ = nullptr;
  QProgressBar* progress_;
  QString startCaption_;
};

}  // namespace vorlanta::gui
