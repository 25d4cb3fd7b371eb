// The steps of a render: each operation on a picture on its way from a source file to its output
// is a step that says what it asks of the picture handed to it (its rows as they are decoded, or
// the whole picture; of the source, a region or a reduced scale) and what it holds, so that what a
// chain of them holds is worked out once, from the chain (see Runner.h).
#pragma once

#include <QSize>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/Source.h"
#include "io/Outcome.h"
#include "picture/Picture.h"
#include "picture/Rows.h"

namespace vorlanta::steps {

// What a step holds in memory, besides the file's bytes.
struct Hold {
  qint64 working = 0;     // at most while it runs: what it reads, makes and hands on
  qint64 kept = 0;        // of that, what stays held while the steps after it run (rows feeding them)
  qint64 throughout = 0;  // held from before the source is read until the output is saved
};

// What passes from one step to the next: the whole picture, or its rows read once from the top.
struct Flow {
  imaging::Picture picture;
  std::unique_ptr<imaging::RowReader> rows;
  // Readers that rows reads from, kept alive as long as it is.
  std::vector<std::unique_ptr<imaging::RowReader>> under;
  // A whole picture made by a step, handed on without a copy (one still shared would be copied
  // when the working format reinterprets its pixels).
  static Flow Whole(QImage made) {
    Flow flow;
    const QSize size = made.size();
    flow.picture = imaging::Picture(std::move(made), size);
    return flow;
  }
  bool IsRows() const { return rows != nullptr; }
  // Rows over another reader, which the new reader reads from.
  void Over(std::unique_ptr<imaging::RowReader> reader) {
    under.push_back(std::move(rows));
    rows = std::move(reader);
  }
};

// The first step of a chain: reads the picture from the source, asking its decoder for what it
// needs (the whole picture, a region, a reduced scale), and hands on what it makes.
class Read {
 public:
  virtual ~Read() = default;
  // The size of what it makes of the source: invalid when a side is past what a size holds, empty
  // when it holds no pixel.
  virtual QSize Makes(const imaging::Source& source) const = 0;
  // Whether it can hand on the source's rows as the decoder gives them.
  virtual bool GivesRows(const imaging::Source& /*source*/) const { return false; }
  virtual Hold Holds(const imaging::Source& source, bool rows) const = 0;
  // Rows where rows is asked and the decoder gives them (else the whole picture, null when the
  // source cannot be decoded).
  virtual Flow Run(const imaging::Source& source, bool rows) const = 0;
};

// A step after the read, on the picture it is handed.
class Step {
 public:
  virtual ~Step() = default;
  // Whether it takes a picture of that size as rows.
  virtual bool TakesRows(QSize /*in*/) const { return false; }
  // The size of what it makes of a picture of that size.
  virtual QSize Makes(QSize in) const { return in; }
  virtual Hold Holds(QSize in, bool rows) const = 0;
  // What it needs before the source is read (a picture of its own, decoded), under the chain's
  // memory. A failure is the file's outcome.
  virtual imaging::Outcome Prepare() { return imaging::Outcome::Written(); }
  // Works on flow (never null). An outcome ends the file there, with nothing written.
  virtual std::optional<imaging::Outcome> Run(Flow& flow) const = 0;
};

}  // namespace vorlanta::steps
