// The steps that every render routine shares, around the one step that makes the new picture.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "imaging/Carried.h"
#include "imaging/RunContext.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "picture/MemoryBudget.h"
#include "picture/Rows.h"

namespace vorlanta::render {

// What a route asks before it decodes.
class Admit {
 public:
  using Fits = std::function<bool(qint64 working)>;
  using Refuse = std::function<void(imaging::Failure cause)>;
  Admit(Fits fits, Refuse refuse) : fits_(std::move(fits)), refuse_(std::move(refuse)) {}
  // Waits until the call's memory fits in the budget, then reads the source's file. working is
  // what the route holds besides the file's bytes: its decode and the pictures it makes
  // (ThumbnailMemory, RedrawMemory, SavedMemory). False when it can never fit (the source then
  // reads as too large) or the file cannot be read.
  bool operator()(qint64 working) const { return fits_(working); }
  // The size a route works out for what it makes. False, the source refused for it, when the
  // size holds no pixel (a 1x1 picture at 50 %: too small) or is past what a size can hold (too
  // large).
  bool Sized(QSize made) const;

 private:
  Fits fits_;
  Refuse refuse_;
};

// Makes the output picture from the source, whose header alone has been read: it works out its
// sizes, calls admit once with its memory and only then decodes. A null image when it cannot.
using MakePicture = std::function<QImage(const imaging::Source& source, const Admit& admit)>;

// Opens the source (imaging::Source::Open) to make the output: its decodes give the colours that
// the output's type holds.
imaging::Source OpenFor(const imaging::RunContext& run, const QString& source, const QString& output);
// The same for an output of the type given (SelectEncoder).
imaging::Source OpenFor(const imaging::RunContext& run, const QString& source,
                        const imaging::PictureType* type);

// What a route made: a picture, or rows that the encoder reads as they are made (a JPEG decoded
// while the output is encoded), which are never held whole.
struct Made {
  QImage picture;
  std::unique_ptr<imaging::RowReader> rows;
};
using MakeOutput = std::function<Made(const imaging::Source& source, const Admit& admit)>;

// What a call holds at most: the file's bytes and working, reserved together (a call asks once,
// so that no two calls can wait for each other), then the file is read.
bool AdmitSource(imaging::Source& source, qint64 working, imaging::MemoryReservation& held);

// The picture a route made, and what the encoder of the output's type holds to write it: its working copy and
// its own memory, which differs by type (imaging::EncoderMemory).
qint64 SavedMemory(QSize made, const imaging::PictureType* type);
// The encoded output of rows made at that size by the type's encoder, and its own memory.
qint64 EncodedMemory(QSize made, const imaging::PictureType* type);
// Whether the type's encoder takes the rows of a source as they are decoded (see Made).
bool SavesRowsOf(const imaging::Source& source, const imaging::PictureType* type);

// An existing output is left alone unless allowOverwrite (then it is made writable so it can be
// replaced); the source is opened, handed to make and released before the save, so an output equal
// to the source replaces it; the picture is saved atomically with the type's encoder.
// Written when the output file was written; otherwise why not.
imaging::Outcome RenderSkeleton(const imaging::RunContext& run, const QString& source, const QString& output,
                                bool allowOverwrite, const MakePicture& make,
                                const imaging::PictureType* type);

// The same for a route that may make rows; they are saved while the source is still held.
imaging::Outcome RenderSkeleton(const imaging::RunContext& run, const QString& source, const QString& output,
                                bool allowOverwrite, const MakeOutput& make,
                                const imaging::PictureType* type);

// The first step alone, for routines that write without decoding: false when the output exists and
// may not be replaced; otherwise true, with an existing output made writable.
bool PrepareOutput(const QString& output, bool allowOverwrite);

// Whether something is at the path that a save would replace (a dangling link counts).
bool OutputExists(const QString& path);

// Why a picture from the source could not be had: what kept the source from being read, or a
// decode that failed on a readable header (a damaged picture).
imaging::Outcome Unreadable(const imaging::Source& from);

// Saves a picture made from a source. A failure names its cause: no encoder for the type first
// (so x.jpe reads as unsupported whatever its content), then what kept the picture from being
// made, then the write.
// The output carries what sourceMeta allows (imaging::CarriedInto).
imaging::Outcome SaveMade(const imaging::RunContext& run, const QImage& picture, const QString& output,
                          const imaging::PictureType* type, const imaging::Source& from,
                          const imaging::PhotoMeta& sourceMeta);
// The same for rows: a failure of theirs is the source's (a damaged picture).
imaging::Outcome SaveMadeRows(const imaging::RunContext& run, imaging::RowReader& rows, const QString& output,
                              const imaging::PictureType* type, const imaging::Source& from,
                              const imaging::PhotoMeta& sourceMeta);
// Writes a copy's bytes (imaging::Source::CopyBytes) atomically: Written with the source's size.
imaging::Outcome WriteCopy(const QByteArray& bytes, const QString& output, QSize size);
// The same for a picture that has no source to blame for a failure.
imaging::Outcome SavePicture(const imaging::RunContext& run, const QImage& picture, const QString& output,
                             const imaging::PictureType* type, const imaging::PhotoMeta& sourceMeta = {});

}  // namespace vorlanta::render
