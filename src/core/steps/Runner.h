// Runs a chain of steps from a source to its output: the read, the steps after it, the encode.
// The chain runs on rows where every step takes them (a JPEG then goes from its decoder to its
// encoder at the decoder's speed and is never held whole), on whole pictures otherwise; what it
// holds is worked out from the steps once and reserved before anything is read.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "Encode.h"
#include "Step.h"
#include "imaging/RunContext.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "picture/MemoryBudget.h"

namespace vorlanta::steps {

struct Chain {
  Chain(std::unique_ptr<Read> first, Encode last) : read(std::move(first)), encode(std::move(last)) {}
  Chain& Then(std::unique_ptr<Step> step) {
    steps.push_back(std::move(step));
    return *this;
  }
  std::unique_ptr<Read> read;
  std::vector<std::unique_ptr<Step>> steps;
  Encode encode;
};

// Opens the source (imaging::Source::Open) in the run's context for the output: turned as the run's photo
// choices say, its decodes in the colours that the output's type holds.
imaging::Source OpenFor(const imaging::RunContext& run, const QString& source, const QString& output);
// The same for an output of the type given.
imaging::Source OpenFor(const imaging::RunContext& run, const QString& source,
                        const imaging::PictureType* type);

// Whether the chain runs on rows for this source.
bool RunsInRows(const Chain& chain, const imaging::Source& source);
// What the chain holds besides the file's bytes: what its steps hold throughout, and the most that
// the steps running at once hold (each step's working memory beside what the steps before it keep).
qint64 ChainMemory(const Chain& chain, const imaging::Source& source, bool rows);

// A call asks for all it holds at once (the file's bytes and working), so that no two calls can
// wait for each other; then the file is read. False, the source refused, when it cannot.
bool AdmitSource(imaging::Source& source, qint64 working, imaging::MemoryReservation& held);

// Runs the chain on the opened source, which it releases before a whole picture is saved (so an
// output equal to the source replaces it; rows are saved while it is held, from its bytes in
// memory). Written when the output was written; otherwise why not: a size that holds no pixel
// (too small) or is past what a size can hold (too large), memory that can never be had (too
// large), the failure of a step, of the decode or of the save (see SaveMade).
imaging::Outcome RunChain(const imaging::RunContext& run, imaging::Source source, Chain& chain);

// The usual render of one picture into a file: an output that is there already is left alone
// unless allowOverwrite (then made writable so that it can be replaced); the source opened for
// the output's type, read by first and written with the type's encoder (RunChain).
imaging::Outcome RenderFile(const imaging::RunContext& run, const QString& source, const QString& output,
                            bool allowOverwrite, std::unique_ptr<Read> first,
                            const imaging::PictureType* type);

}  // namespace vorlanta::steps
