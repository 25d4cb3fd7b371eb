// Replacing files without ever leaving a half-written one, and without ever writing through a link:
// the new content goes to a temporary file in the target's folder (opened by descriptor), which is
// then renamed over the target's name. A link at that name is replaced, never followed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "io/ByteStream.h"
#include "io/Folder.h"
#include "io/Outcome.h"

namespace vorlanta::imaging {

// Writes bytes to a temporary file in the target's folder and renames it over
// the target. A new file gets 0666 less the umask, a replaced file keeps its permissions, a replaced
// link or special file is replaced by a file with the new-file permissions. On failure the
// temporary file is removed, the target is untouched and errno holds the failed step's error.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same into a folder held open.
bool WriteFileAtomically(const Folder& folder, const QString& name, const QByteArray& bytes);

// The same with content that fill writes: exactly size bytes to the descriptor from its start.
bool WriteFileAtomically(const Folder& folder, const QString& name, qint64 size,
                         const std::function<bool(int fd)>& fill);

// The same with content made as it is written (an encoder's rows as they arrive): produce hands its
// bytes to the stream in order and returns whether it made them all. The file is renamed into place
// only then, and only when every write succeeded; otherwise what was there stays, the temporary
// file goes, and errno holds the failed write's error, or 0 when produce failed of its own.
bool WriteFileAtomically(const Folder& folder, const QString& name,
                         const std::function<bool(ByteStream& out)>& produce);

// Whether the entry name in folder is one of our temporary files that no save holds any longer, and
// provably so: its name has our shape, and it is empty, or ends in our marker for that name, or
// its content has the digest that its name carries. A user's file never passes.
bool IsOurStaleTemporary(const Folder& folder, const QString& name);

// Removes from folder the temporary files that IsOurStaleTemporary proves ours (an interrupted
// save left them), and the placeholders that an interrupted RenameInFolder left (a file whose whole
// content is our marker, with no second name), and nothing else. Returns how many were removed;
// removedNames, when given, gets their names.
int RemoveStaleTemporaries(const Folder& folder, QStringList* removedNames = nullptr);

// Gives the file from the name to in the same folder, never replacing what is there (EEXIST for a
// file, folder or link of that name). Where the file system has no atomic no-replace rename
// (network and FUSE ones), to holds a placeholder of ours until the rename replaces it in one
// step: a kill leaves the file under one name, and at most that placeholder, which
// RemoveStaleTemporaries removes. 0, or the errno of the failure.
int RenameInFolder(const QString& from, const QString& to);

namespace detail {
// The two ways to the temporary file, for tests: unnamed (O_TMPFILE) is tried first; the named
// way serves file systems without it. after, when given, runs after every step that changes what
// the folder holds, so that a test can see each state that a kill could leave.
enum class TemporaryKind { Unnamed, Named };
bool WriteFileAtomically(const Folder& folder, const QString& name, qint64 size,
                         const std::function<bool(int fd)>& fill, TemporaryKind kind,
                         const std::function<void()>& after);
bool WriteFileAtomically(const Folder& folder, const QString& name,
                         const std::function<bool(ByteStream& out)>& produce, TemporaryKind kind,
                         const std::function<void()>& after);
// RenameInFolder by names in folder; without atomicFirst the way for file systems without a
// no-replace rename is taken at once. after as above.
int RenameInFolder(const Folder& folder, const QString& from, const QString& to, bool atomicFirst,
                   const std::function<void()>& after);
}  // namespace detail

// Byte-for-byte copy that replaces the target atomically, as Save does, into held when it is valid
// (see FolderForSave). A failure tells whether the source could not be read (or is no regular
// file) or the target could not be written.
Outcome CopyFile(const QString& from, const QString& to, const Folder& held = Folder());

// The whole of a regular file, read through one descriptor opened without blocking (a named pipe
// fails at once): Written, or why not, as CopyFile says it of its source.
Outcome ReadWholeFile(const QString& from, QByteArray& bytes);

// Gives the owner write permission on an existing file ("archive only"); a link is left as it is.
// In held when it is valid (see FolderForSave).
void MakeWritable(const QString& path, const Folder& held = Folder());

// True for names of the shape of the hidden temporary files that Save and CopyFile may leave when
// killed. The shape alone proves nothing: see IsOurStaleTemporary.
bool IsTemporaryName(const QString& fileName);

}  // namespace vorlanta::imaging
