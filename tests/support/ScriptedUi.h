// A JobUi that answers from a script and records everything the job showed.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <utility>

#include "QtPrinters.h"
#include "jobs/JobUi.h"

namespace vorlanta::testing {

struct ShownMessage {
  QString text;
  jobs::MessageIcon icon;
  jobs::FieldRef focus;
};

class ScriptedUi : public jobs::JobUi {
 public:
  // Answers to AskYesNo, in order; once they run out, the answer is yes.
  std::deque<bool> yesNo;
  // Answers to the overwrite prompt: (replace, "不再提示" ticked), in order. Running out fails the test
  // through prompts exceeding what was scripted; the answer is then "否" with the tick.
  std::deque<std::pair<bool, bool>> overwrite;

  std::vector<ShownMessage> messages;
  QStringList questions;
  QStringList prompts;  // output paths the overwrite prompt was shown for
  QStringList lines;
  int begun = 0;
  bool cleared = false;
  QString outputFolder;

  void ShowMessage(const QString& text, jobs::MessageIcon icon, const jobs::FieldRef& focus) override {
    messages.push_back({text, icon, focus});
  }
  bool AskYesNo(const QString& text) override {
    questions.push_back(text);
    if (yesNo.empty()) return true;
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
  }
  bool AskOverwrite(const QString& outputPath, bool& noHint) override {
    prompts.push_back(outputPath);
    std::pair<bool, bool> answer{false, true};
    if (!overwrite.empty()) {
      answer = overwrite.front();
      overwrite.pop_front();
    }
    noHint = answer.second;
    return answer.first;
  }
  void BeginResults(bool clear) override {
    ++begun;
    cleared = clear;
  }
  void AddResultLine(const QString& line) override { lines.push_back(line); }
  void OutputFolderChanged(const QString& text) override { outputFolder = text; }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const ShownMessage& m : messages) texts.push_back(m.text);
    return texts;
  }
};

}  // namespace vorlanta::testing
