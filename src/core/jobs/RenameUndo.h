// Renamings undone from their log: each file given back the name it had, as long as its new name
// still names that same file and its old name is free.
#pragma once

#include <QString>

namespace vorlanta::jobs {

// One renaming as the log tells it: the file named before was renamed after, and was then the file
// of that device and inode.
struct LoggedRename {
  QString before;
  QString after;
  quint64 device = 0;
  quint64 inode = 0;
};

enum class UndoRefusal {
  None,
  NotARenaming,  // the two names are not in one folder, or one is no file name
  Gone,          // nothing is at the new name any longer
  Changed,       // the new name is another file now
  Taken,         // the old name is taken
  CannotRename,  // the system refused the rename (errno)
};

struct UndoOutcome {
  UndoRefusal refusal = UndoRefusal::None;
  int error = 0;  // CannotRename's errno
  explicit operator bool() const { return refusal == UndoRefusal::None; }
};

// Renames after back to before, within their folder, never replacing anything and never through a
// link (the name's own entry is compared, a link is never followed).
UndoOutcome UndoRename(const LoggedRename& renamed);

// The person's text for a refusal, and a lower-case code for machines ("changed").
QString UndoRefusalText(const UndoOutcome& outcome);
QString UndoRefusalCode(UndoRefusal refusal);

}  // namespace vorlanta::jobs
