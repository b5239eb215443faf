// The command line: an optional project path, the letter options -c -r -q
// (also written /c /r /q) and long options for scripted console runs.
//
// On Linux every argv element is one token, already split and unquoted by
// the shell. A token naming an existing file is always the project path (a
// later one replaces an earlier one), also when it starts with "/"; only a
// token that names no file can be an option. Letter options are chosen by
// their second character; other letters are ignored. Long options live in
// one table: to add one, add its field to CommandLine and a row to the
// table in CommandLine.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bm {

struct CommandLine {
  std::string projectPath;
  int consoleMode = 0;  // -c: run in the console and exit
  int runOnStart = 0;   // -r (and -c)
  int quitAfterRun = 0; // -q

  bool showHelp = false;
  bool showVersion = false;
  std::optional<uint32_t> files;         // --files N: nFiles for this run
  std::optional<std::string> outFolder;  // --out DIR: outFolder for this run
  std::optional<uint32_t> seed;          // --seed N: seed of the random source
  std::optional<std::string> eval;       // --eval EXPR: print values of EXPR
  std::optional<uint32_t> count;         // --count K: how many values
  std::optional<std::string> connect;    // --connect CONN: default connection
  std::string fromXsd;                   // --from-xsd FILE
  std::string fromSample;                // --from-sample FILE
  std::string root;                      // --root NAME
  std::string save;                      // --save PATH
};

struct LongOption {
  const char *name;      // without the leading "--"
  const char *valueName; // shown in the usage; null when it takes no value
  const char *help;
  // Stores the value into the command line; false, with a one-line reason,
  // when the value is unusable.
  bool (*apply)(CommandLine &line, std::string_view value,
                std::string &reason);
};

std::span<const LongOption> LongOptions();

// Status of a command line that cannot be used.
inline constexpr int kBadCommandLine = 64;

// Reads argv[1..argc). Returns 0, or kBadCommandLine with a one-line reason.
int ParseCommandLine(int argc, const char *const *argv, CommandLine &line,
                     std::string &reason);

// The usage text, one option a line, ending with a line feed.
std::string Usage();

} // namespace bm
