// The order in which names are shown and walked: as a file manager sorts them, ignoring case and
// taking runs of digits as numbers ("img2" before "img10").
#pragma once

#include <QFileInfoList>

namespace vorlanta::jobs {

void SortByName(QFileInfoList& entries);

}  // namespace vorlanta::jobs
