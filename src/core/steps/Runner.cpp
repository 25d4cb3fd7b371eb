#include "Runner.h"

#include <optional>

#include "Output.h"
#include "formats/PictureTypes.h"

namespace vorlanta::steps {

imaging::Source OpenFor(const imaging::RunContext& run, const QString& source, const QString& output) {
  return OpenFor(run, source, imaging::TypeOfName(output));
}

imaging::Source OpenFor(const imaging::RunContext& run, const QString& source,
                        const imaging::PictureType* type) {
  imaging::Source opened = imaging::Source::Open(source, run);
  opened.DecodeFor(type);
  return opened;
}

bool RunsInRows(const Chain& chain, const imaging::Source& source) {
  if (!chain.read->GivesRows(source) || !chain.encode.TakesRows(source.Run().encoder)) return false;
  QSize size = chain.read->Makes(source);
  for (const auto& step : chain.steps) {
    if (!step->TakesRows(size)) return false;
    size = step->Makes(size);
  }
  return true;
}

qint64 ChainMemory(const Chain& chain, const imaging::Source& source, bool rows) {
  const Hold first = chain.read->Holds(source, rows);
  qint64 throughout = first.throughout;
  qint64 kept = first.kept;
  qint64 most = first.working;
  QSize size = chain.read->Makes(source);
  for (const auto& step : chain.steps) {
    const Hold hold = step->Holds(size, rows);
    throughout += hold.throughout;
    most = qMax(most, kept + hold.working);
    kept += hold.kept;
    size = step->Makes(size);
  }
  return throughout + qMax(most, kept + chain.encode.Holds(size, rows, source.Deep()).working);
}

namespace {

// The file's bytes and working held together; the source refused as too large when they cannot be.
bool Reserved(imaging::Source& source, qint64 working, imaging::MemoryReservation& held) {
  held = source.Run().Reserve(source.FileBytes() + working);
  if (!held.Held()) source.Refuse(imaging::Failure::TooLarge);
  return held.Held();
}

// Makes the chain's output of a readable source in made, under held. An outcome when a step ended
// the file; none otherwise, also when nothing was made (the source then says why, or it is damaged).
std::optional<imaging::Outcome> Make(imaging::Source& source, Chain& chain, imaging::MemoryReservation& held,
                                     Flow& made) {
  const QSize size = chain.read->Makes(source);
  if (!size.isValid() || size.isEmpty()) {
    source.Refuse(size.isValid() ? imaging::Failure::TooSmall : imaging::Failure::TooLarge);
    return std::nullopt;
  }
  const bool rows = RunsInRows(chain, source);
  if (!Reserved(source, ChainMemory(chain, source, rows), held)) return std::nullopt;
  for (const auto& step : chain.steps) {
    if (imaging::Outcome prepared = step->Prepare(); !prepared) return prepared;
  }
  if (!source.ReadBytes()) return std::nullopt;
  made = chain.read->Run(source, rows);
  if (!made.IsRows() && made.picture.IsNull()) return std::nullopt;
  for (const auto& step : chain.steps) {
    if (std::optional<imaging::Outcome> ended = step->Run(made)) return ended;
  }
  return std::nullopt;
}

}  // namespace

bool AdmitSource(imaging::Source& source, qint64 working, imaging::MemoryReservation& held) {
  return Reserved(source, working, held) && source.ReadBytes();
}

imaging::Outcome RunChain(const imaging::RunContext& run, imaging::Source source, Chain& chain) {
  // Until the picture is saved, and released only after everything below it is freed: the release
  // gives a large call's memory back to the system, which it cannot do for what is still held.
  imaging::MemoryReservation held;
  Flow made;
  // The cause should the picture not be made: an unreadable source holds no bytes, and a readable
  // one whose picture fails is damaged (what a default source says).
  imaging::Source refused;
  imaging::PhotoMeta meta;
  {
    imaging::Source loaded = std::move(source);
    if (loaded.IsReadable()) {
      if (std::optional<imaging::Outcome> ended = Make(loaded, chain, held, made)) return *ended;
    }
    if (!loaded.IsReadable()) refused = loaded;
    // Rows read the source's bytes, which are in memory (the file is closed once read), so the
    // output may replace the source while they are saved.
    if (made.IsRows()) return chain.encode.SaveRows(run, *made.rows, loaded, loaded.Meta());
    if (!made.picture.IsNull()) meta = loaded.Meta();
  }
  return chain.encode.Save(run, made.picture.Pixels(), refused, meta);
}

imaging::Outcome RenderFile(const imaging::RunContext& run, const QString& source, const QString& output,
                            bool allowOverwrite, std::unique_ptr<Read> first,
                            const imaging::PictureType* type) {
  if (!PrepareOutput(run, output, allowOverwrite))
    return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  Chain chain(std::move(first), Encode(output, type));
  return RunChain(run, OpenFor(run, source, type), chain);
}

}  // namespace vorlanta::steps
