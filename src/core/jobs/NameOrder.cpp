#include "NameOrder.h"

#include <algorithm>
#include <vector>

namespace vorlanta::jobs {
namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

// Negative, zero or positive as a sorts before, with or after b. Written out rather than taken
// from the locale's collator, whose numeric mode the C locale does not have: the order must not
// change with the environment.
int CompareNames(const QString& a, const QString& b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const qsizetype startA = i;
      const qsizetype startB = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      QStringView runA = QStringView(a).mid(startA, i - startA);
      QStringView runB = QStringView(b).mid(startB, j - startB);
      while (runA.size() > 1 && runA.front() == QLatin1Char('0')) runA = runA.mid(1);
      while (runB.size() > 1 && runB.front() == QLatin1Char('0')) runB = runB.mid(1);
      if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
      if (const int order = runA.compare(runB)) return order;
      continue;
    }
    const char32_t ca = a[i].toCaseFolded().unicode();
    const char32_t cb = b[j].toCaseFolded().unicode();
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

void SortByName(QFileInfoList& entries) {
  // Each name is taken out once: a folder of many thousand entries compares each one many times.
  struct Keyed {
    QString name;
    qsizetype index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(size_t(entries.size()));
  for (qsizetype i = 0; i < entries.size(); ++i) keyed.push_back({entries[i].fileName(), i});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    const int order = CompareNames(a.name, b.name);
    // Names equal but for case or leading zeros still get a fixed order.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  QFileInfoList sorted;
  sorted.reserve(entries.size());
  for (const Keyed& k : keyed) sorted.push_back(entries[k.index]);
  entries.swap(sorted);
}

}  // namespace vorlanta::jobs
