// What became of one file: written (with the size written), or why not. A failure carries its
// cause from where it happened (the read, the decode, the encoder, the save) up to the result
// line, so a front end can tell the person why, not only that, a file failed.
#pragma once

#include <QSize>

namespace vorlanta::imaging {

enum class Failure {
  None,
  OutputExists,     // an output is there and may not be replaced
  NotAPicture,      // not a picture, or a damaged one
  UnsupportedType,  // no encoder for the output's type
  CannotRead,       // the system refused the read; Error() holds its errno
  CannotWrite,      // the system refused the write; Error() holds its errno (0 when none applies)
  TooLarge,         // beyond what the program decodes or makes
  Skipped,          // the job's own rule leaves the picture alone (too narrow, nothing to cut, ...)
  BadName,          // the output's name would leave its folder, or hide the file (a leading ".")
  Stopped,          // abandoned for a stop before it was made: nothing of it was written
  TooSmall,         // the size worked out for the result holds no pixel (1x1 at 50 %)
  IsSource,         // the output is another source picture of the run: never replaced by it
  WrittenByRun,     // an earlier picture of the run wrote that output: never replaced by a later one
  OverMaxBytes,     // the output would take more bytes than the run allows, at any quality it has
};

class Outcome {
 public:
  static Outcome Written(QSize size = QSize()) { return Outcome(Failure::None, 0, size); }
  static Outcome Failed(Failure cause, int error = 0) { return Outcome(cause, error, QSize()); }

  bool Succeeded() const { return cause_ == Failure::None; }
  explicit operator bool() const { return Succeeded(); }
  Failure Cause() const { return cause_; }
  int Error() const { return error_; }
  // The size of the picture written; invalid when it is not known (a byte copy).
  QSize Size() const { return size_; }

 private:
  Outcome(Failure cause, int error, QSize size) : cause_(cause), error_(error), size_(size) {}

  Failure cause_;
  int error_;
  QSize size_;
};

}  // namespace vorlanta::imaging
