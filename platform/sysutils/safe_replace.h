// Replacing the whole contents of a file so that a crash, a full disk or a failed
// write at any moment leaves either the old file or the new one, never a torn or
// empty one. The new bytes go to a temporary file beside the old one, are flushed
// to the disk and then renamed over it. Keeping other writers out while this runs
// (a lock) is left to the caller.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Replaces the contents of the existing file at `path` with `bytes`. The file
// keeps its permission bits (and, where the process may set them, its owner). A
// symbolic link is followed: the file it leads to is replaced and the link stays.
// Throws EFCreateError naming `path` when the temporary file can't be made, set up
// or renamed, and EWriteError when writing or flushing it fails. On every failure
// the temporary file is removed and the old file is left as it was.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The same with the new contents given as pieces written one after another, so
// that a caller adding to a large file needn't copy it into one buffer first.
void ReplaceFileContents(const std::string& path, std::initializer_list<std::string_view> pieces);

// Removes what ReplaceFileContents(path, ...) left behind when its process was
// killed before the rename. Call it only while holding the lock that every writer
// of the file holds, or it may remove another writer's file in progress. Failures
// are ignored: leftovers only waste space, and the next sweep tries again.
void RemoveStaleTempFiles(const std::string& path);
