#include "NameOrder.h"

#include <QCollator>
#include <algorithm>

namespace vorlanta::jobs {

void SortByName(QFileInfoList& entries) {
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
    const int order = collator.compare(a.fileName(), b.fileName());
    // Names equal but for case still get a fixed order.
    return order != 0 ? order < 0 : a.fileName() < b.fileName();
  });
}

}  // namespace vorlanta::jobs
