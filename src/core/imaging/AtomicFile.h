// Replacing files without ever leaving a half-written one, and without ever writing through a link:
// the new content goes to a temporary file in the target's folder (opened by descriptor), which is
// then renamed over the target's name. A link at that name is replaced, never followed.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "imaging/Folder.h"

namespace vorlanta::imaging {

// Writes bytes to a temporary file in the target's folder (see FolderForSave) and renames it over
// the target. A new file gets 0666 less the umask, a replaced file keeps its permissions, a replaced
// link or special file is replaced by a file with the new-file permissions. On failure the
// temporary file is removed, the target is untouched and errno holds the failed step's error.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same into a folder held open.
bool WriteFileAtomically(const Folder& folder, const QString& name, const QByteArray& bytes);

// The same with content that fill writes: exactly size bytes to the descriptor from its start.
bool WriteFileAtomically(const Folder& folder, const QString& name, qint64 size,
                         const std::function<bool(int fd)>& fill);

// Whether the entry name in folder is one of our temporary files that no save holds any longer, and
// provably so: its name has our shape, and it is empty, or ends in our marker for that name, or
// its content has the digest that its name carries. A user's file never passes.
bool IsOurStaleTemporary(const Folder& folder, const QString& name);

// Removes from folder the temporary files that IsOurStaleTemporary proves ours (an interrupted
// save left them) and nothing else. Returns how many were removed.
int RemoveStaleTemporaries(const Folder& folder);

namespace detail {
// The two ways to the temporary file, for tests: unnamed (O_TMPFILE) is tried first; the named
// way serves file systems without it. after, when given, runs after every step that changes what
// the folder holds, so that a test can see each state that a kill could leave.
enum class TemporaryKind { Unnamed, Named };
bool WriteFileAtomically(const Folder& folder, const QString& name, qint64 size,
                         const std::function<bool(int fd)>& fill, TemporaryKind kind,
                         const std::function<void()>& after);
}  // namespace detail

}  // namespace vorlanta::imaging
