// The order in which names are shown and walked: as a file manager sorts them, ignoring case and
// taking runs of digits as numbers ("img2" before "img10").
#pragma once

#include <QFileInfoList>

namespace vorlanta::jobs {

void SortByName(QFileInfoList& entries);

// Negative, zero or positive as the name a sorts before, with or after b in that order.
int CompareNames(const QString& a, const QString& b);

}  // namespace vorlanta::jobs
