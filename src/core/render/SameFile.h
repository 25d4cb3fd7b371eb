// Whether two paths name one file: the case of names counts where the file system says so.
#pragma once

#include <QString>

namespace vorlanta::render {

bool SameFile(const QString& a, const QString& b);

}  // namespace vorlanta::render
