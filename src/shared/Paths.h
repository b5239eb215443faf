// Paths: where the program keeps its files, and small file-system helpers.
//
// Folders follow the XDG base-directory rules:
//   ConfigDir()   $XDG_CONFIG_HOME/brindlemark   else ~/.config/brindlemark
//   StateDir()    $XDG_STATE_HOME/brindlemark    else ~/.local/state/brindlemark
//   DataHomeDir() $XDG_DATA_HOME                 else ~/.local/share
// An XDG variable counts only when it holds an absolute path. When
// BRINDLEMARK_HOME is set (non-empty), all three move below it:
//   $BRINDLEMARK_HOME/config, $BRINDLEMARK_HOME/state, $BRINDLEMARK_HOME/data
// The variables are read at every call, so a test can point them elsewhere.
// None of these functions creates the folder; writers call MakeDirectories.
#pragma once

#include <string>
#include <string_view>

namespace bm {

std::string ConfigDir();
std::string StateDir();
std::string DataHomeDir();

// The running executable (from /proc/self/exe) and its folder (no trailing
// slash). Empty when the link cannot be read.
std::string ProgramPath();
std::string ProgramDir();

// A private folder (mkdtemp, mode 0700) made on first use, once per process,
// and removed with its contents when the process that made it exits.
// Empty when it could not be made.
const std::string &PrivateTempDir();

// FileExists: something that is not a folder exists under that name.
bool FileExists(std::string_view path);
bool IsDirectory(std::string_view path);

// Creates the folder and its missing parents (mode 0755); true when the
// folder exists afterwards.
bool MakeDirectories(std::string_view path);

// a + "/" + b, without doubling a slash.
std::string JoinPath(std::string_view a, std::string_view b);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string *out);

// Replaces the file at path with bytes: writes a temporary file in the same
// folder, syncs it and renames it over the old one. On any failure the old
// file is left as it was, the temporary file is removed, false is returned
// and *error (when given) says why. A new file gets mode 0644 (less the
// umask); an existing file keeps its mode.
bool AtomicWriteFile(const std::string &path, std::string_view bytes,
                     std::string *error = nullptr);

} // namespace bm
