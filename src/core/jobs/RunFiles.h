// What the outputs of one run may not replace: the run's other source pictures, and what an
// earlier picture of the run wrote. Without this, a.jpeg converted to JPEG beside a.jpg replaced
// a.jpg, and two pictures named alike in two folders, written flat, left one output of two.
#pragma once

#include <QSet>
#include <QString>
#include <utility>

#include "io/Outcome.h"

namespace vorlanta::jobs {

class RunFiles {
 public:
  // A picture of the run, before the first one is processed.
  void AddSource(const QString& path);
  // A file that every picture reads (the watermark picture): never replaced, in place neither,
  // since the pictures after it would read another file than those before.
  void AddInput(const QString& path);
  // Why the picture at source may not write output: Failure::None when it may (nothing is there,
  // or what is there is no source and was not written by this run; or it is the picture's own
  // in-place result). Asked in list order, once the earlier calls on output have finished.
  imaging::Failure Refusal(const QString& source, const QString& output) const;
  // What is at output before the picture's call, and after it: a file that the call put there
  // counts as written by the run, whatever the call's outcome (a copy reported as skipped).
  using Id = std::pair<quint64, quint64>;  // device and inode; (0, 0) for nothing
  static Id At(const QString& path);
  void Wrote(const QString& output, Id before);

 private:
  // Files are told apart by what they are, not by their names: a second name, a link or a folder
  // spelt another way lead to the same file.
  static void Add(const QString& path, QSet<Id>& to);

  QSet<Id> sources_;
  QSet<Id> inputs_;
  QSet<Id> written_;
};

}  // namespace vorlanta::jobs
