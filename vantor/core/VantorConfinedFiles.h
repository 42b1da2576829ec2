// The files that records from outside lead to.
//
// A model opened, imported, inserted as a block or dropped is data from
// elsewhere. Where its records name files this program writes (baked
// textures), those files stay inside the folder the person chose, and no
// file the program did not write there for that record is replaced. The
// model's folder came with it, perhaps out of an archive, and archives
// carry links: a folder is judged by where it really is (links followed
// before comparing), and a record's file is written so that a link at its
// name is never followed. Every path that takes such records in (opening,
// importing, block insertion, dropping) and every write of a record's file
// (baking, automatic re-baking, copies) goes through these functions.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include <functional>

// The real form of a full path ("C:\...", "\\server\share\...", "\\?\C:\..."):
// "." and ".." resolved, every link in the part of it that exists followed,
// "\" as the one separator, no separator at the end. Empty for anything
// else (empty, a relative path, a drive-relative "C:name").
LX_wString RealPath(const wchar_t* path);

// Whether the folder is the root or lies below it, both taken by their
// real paths and compared without regard to case.
bool FolderLiesInside(const wchar_t* folder, const wchar_t* root);

// The folder part of a file's path, "\" its separators, none at its end;
// empty when the path has none.
LX_wString FolderOfPath(const wchar_t* path);

// The text without the separators ("\" or "/") it ends in.
LX_wString WithoutTrailingSeparators(const wchar_t* path);

// The path with "\" as its one separator, as the program's lines show
// paths.
LX_wString WithBackslashes(const wchar_t* path);

// Whether the path is a full path: "C:\...", "\\server\share\..." or
// "\\?\C:\..." (either separator).
bool IsFullPath(const wchar_t* path);

// Whether the text can be the name of a file inside a folder: not empty,
// not "." or "..", and none of the characters that make it a path, a
// drive, a stream or a device on the home platform.
bool IsPlainName(const wchar_t* name);

// Whether a prefix of file names (the baking's sequenced names) is a plain
// part of a name: IsPlainName, and no "..".
bool IsPlainPrefix(const wchar_t* prefix);

// Whether anything is at the path: a file, a folder or a link, also a link
// that leads nowhere.
bool PathIsTaken(const wchar_t* path);

// Whether a file is at the path that is neither a folder nor a link: one
// that was put there, not one that leads elsewhere.
bool IsFileNotLink(const wchar_t* path);

// A name for a new file: "<base><extension>" when plainFirst, else (or when
// that is taken) "<base>_001<extension>", "<base>_002<extension>", ...: the
// first at which nothing is (PathIsTaken) and that `claimed` (when given)
// does not answer true for. Answered without the extension.
LX_wString FreeFileName(const wchar_t* base, const wchar_t* extension, bool plainFirst,
                        const std::function<bool(const LX_wString& path)>& claimed = {});

// Copies the file `from` to `to`, which nothing may be at yet: the copy is
// a new file, never written through a link. False when from is not a
// regular file, or something is at `to`.
bool CopyToNewFile(const wchar_t* from, const wchar_t* to);

// Writes the picture to a record's file in the format of its extension. A
// link at the name is replaced by the new file, never followed; what it
// led to stays as it was.
bool WriteRecordImage(CQuarnDib& image, const wchar_t* path);
