// The last step of every chain: the output's encoder, writing the picture or its rows atomically,
// and what it holds to do so.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "Step.h"
#include "formats/PictureTypes.h"
#include "imaging/RunContext.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "picture/Photo.h"
#include "picture/Rows.h"

namespace vorlanta::steps {

// The picture a chain made, and what the encoder of the output's type holds to write it: its
// working copy and its own memory, which differs by type (imaging::EncoderMemory).
// deep: a picture of 16 bits a channel (imaging::Source::Deep).
qint64 SavedMemory(QSize made, const imaging::PictureType* type, bool deep = false);
// The encoded output of rows made at that size by the type's encoder, and its own memory.
qint64 EncodedMemory(QSize made, const imaging::PictureType* type);

// Why a picture from the source could not be had: what kept the source from being read, or a
// decode that failed on a readable header (a damaged picture).
imaging::Outcome Unreadable(const imaging::Source& from);

// Saves a picture made from a source. A failure names its cause: no encoder for the type first
// (so x.jpe reads as unsupported whatever its content), then what kept the picture from being
// made, then the write. The output carries what sourceMeta allows under the run's choices
// (imaging::CarriedInto).
imaging::Outcome SaveMade(const imaging::RunContext& run, const QImage& picture, const QString& output,
                          const imaging::PictureType* type, const imaging::Source& from,
                          const imaging::PhotoMeta& sourceMeta);
// The same for rows: a failure of theirs is the source's (a damaged picture).
imaging::Outcome SaveMadeRows(const imaging::RunContext& run, imaging::RowReader& rows, const QString& output,
                              const imaging::PictureType* type, const imaging::Source& from,
                              const imaging::PhotoMeta& sourceMeta);
// The same for a picture that has no source to blame for a failure.
imaging::Outcome SavePicture(const imaging::RunContext& run, const QImage& picture, const QString& output,
                             const imaging::PictureType* type, const imaging::PhotoMeta& sourceMeta = {});

class Encode {
 public:
  // What writes a whole picture instead of SaveMade (a test's).
  using Saver = std::function<imaging::Outcome(const imaging::RunContext& run, const QImage& picture,
                                               const QString& output, const imaging::PictureType* type,
                                               const imaging::PhotoMeta& sourceMeta)>;
  // type: the output's, resolved once for the picture (nullptr: none, which has no encoder).
  Encode(QString output, const imaging::PictureType* type) : output_(std::move(output)), type_(type) {}
  // A picture that the encoder refuses is encoded once more from a plain bitmap made of it in
  // memory (a temporary file would be left behind by a kill): some TIFF pictures reach JPEG only so.
  void ThroughBitmap() { throughBitmap_ = true; }
  void SetSaver(Saver save) { save_ = std::move(save); }

  const QString& Output() const { return output_; }
  const imaging::PictureType* Type() const { return type_; }
  // Whether it writes rows as they are read (decoded rows come in the 32-bit working layout), under
  // the run's encoder options.
  bool TakesRows(const imaging::EncoderOptions& options = imaging::EncoderOptions()) const;
  // deep: the picture has 16 bits a channel (its source's decodes do, imaging::Source::Deep).
  Hold Holds(QSize made, bool rows, bool deep = false) const;
  // A null picture fails as SaveMade says.
  imaging::Outcome Save(const imaging::RunContext& run, const QImage& picture, const imaging::Source& from,
                        const imaging::PhotoMeta& sourceMeta) const;
  imaging::Outcome SaveRows(const imaging::RunContext& run, imaging::RowReader& rows,
                            const imaging::Source& from, const imaging::PhotoMeta& sourceMeta) const;

 private:
  QString output_;
  const imaging::PictureType* type_;
  bool throughBitmap_ = false;
  Saver save_;
};

}  // namespace vorlanta::steps
