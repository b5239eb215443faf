/*
 * Turns argv into a CommandLine and builds the usage text from the same option table. The parser
 * tests a token first as an existing file, then as a long option, then as a letter option. A long
 * option is looked up in the table, and its row's function checks the value and stores it. The
 * first bad token ends parsing with a reason, leaving the fields set by earlier tokens in place.
 * Rules between options are checked after the last token, so their order on the command line does
 * not matter.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "shared/Paths.h"

namespace bm {
namespace {

// A decimal number in [low, UINT32_MAX], nothing else around it.
bool ReadCount(std::string_view value, uint32_t low, uint32_t &out) {
  // Parsing in 64 bits lets 4294967296 be read in full and then refused by the range test; a
  // number too big even for 64 bits comes back as an error.
  uint64_t number = 0;
  const char *first = value.data(), *last = value.data() + value.size();
  auto [end, error] = std::from_chars(first, last, number);
  // from_chars stops at the first character that is no digit, so "12x" gives 12 with end short of
  // last and is refused. It skips no spaces and takes no plus sign. out is written only on
  // success.
  if (value.empty() || error != std::errc() || end != last || number < low ||
      number > UINT32_MAX)
    return false;
  out = static_cast<uint32_t>(number);
  return true;
}

bool ApplyFiles(CommandLine &line, std::string_view value,
                std::string &reason) {
  uint32_t n = 0;
  if (!ReadCount(value, 1, n)) {
    reason = "--files needs a whole number of files from 1 to 4294967295, "
             "not '" + std::string(value) + "'";
    return false;
  }
  line.files = n;
  return true;
}

bool ApplyOut(CommandLine &line, std::string_view value,
              std::string &reason) {
  if (value.empty()) {
    reason = "--out needs a folder";
    return false;
  }
  line.outFolder = std::string(value);
  return true;
}

bool ApplySeed(CommandLine &line, std::string_view value,
               std::string &reason) {
  // Zero is a usable seed, unlike a zero file count. The field is optional, so seed 0 stays
  // distinct from no seed.
  uint32_t n = 0;
  if (!ReadCount(value, 0, n)) {
    reason = "--seed needs a whole number from 0 to 4294967295, not '" +
             std::string(value) + "'";
    return false;
  }
  line.seed = n;
  return true;
}

bool ApplyEval(CommandLine &line, std::string_view value, std::string &) {
  line.eval = std::string(value); // an empty pattern has an empty value
  return true;
}

bool ApplyCount(CommandLine &line, std::string_view value,
                std::string &reason) {
  uint32_t n = 0;
  if (!ReadCount(value, 1, n)) {
    reason = "--count needs a whole number of values from 1 to 4294967295, "
             "not '" + std::string(value) + "'";
    return false;
  }
  line.count = n;
  return true;
}

bool ApplyConnect(CommandLine &line, std::string_view value,
                  std::string &reason) {
  if (value.empty()) {
    reason = "--connect needs a database file, data-source name or "
             "connection string";
    return false;
  }
  line.connect = std::string(value);
  return true;
}

// A text value that must not be empty; `what` names it in the reason.
bool ApplyText(std::string &field, const char *option, const char *what,
               std::string_view value, std::string &reason) {
  // CheckCombinations reads an empty string field as an option that was not given, so "--root="
  // has to be refused here or it would pass unnoticed.
  if (value.empty()) {
    reason = std::string(option) + " needs " + what;
    return false;
  }
  field = std::string(value);
  return true;
}

bool ApplyFromXsd(CommandLine &line, std::string_view value,
                  std::string &reason) {
  return ApplyText(line.fromXsd, "--from-xsd", "a schema file", value, reason);
}

bool ApplyFromSample(CommandLine &line, std::string_view value,
                     std::string &reason) {
  return ApplyText(line.fromSample, "--from-sample", "a sample XML file",
                   value, reason);
}

bool ApplyRoot(CommandLine &line, std::string_view value,
               std::string &reason) {
  return ApplyText(line.root, "--root", "an element name", value, reason);
}

bool ApplySave(CommandLine &line, std::string_view value,
               std::string &reason) {
  return ApplyText(line.save, "--save", "a project file path", value, reason);
}

bool ApplyHelp(CommandLine &line, std::string_view, std::string &) {
  line.showHelp = true;
  return true;
}

bool ApplyVersion(CommandLine &line, std::string_view, std::string &) {
  line.showVersion = true;
  return true;
}

// A null value name marks an option that takes no value; otherwise it is also the placeholder
// shown in the usage and in the missing-value reason. Row order is the order of the usage text.
constexpr LongOption kLongOptions[] = {
    {"files", "N", "write N files in this run (the project is not changed)",
     ApplyFiles},
    {"out", "DIR", "write into DIR in this run (the project is not changed)",
     ApplyOut},
    {"seed", "N",
     "seed the random source with N (same seed, same files)",
     ApplySeed},
    {"eval", "EXPR", "print the value of the pattern EXPR and exit",
     ApplyEval},
    {"count", "K", "with --eval: print K values, one per line", ApplyCount},
    {"connect", "CONN",
     "run scripts and database functions on CONN: an SQLite file, an ODBC "
     "data-source name or an ODBC connection string",
     ApplyConnect},
    {"from-xsd", "FILE", "build the structure from an XML Schema",
     ApplyFromXsd},
    {"from-sample", "FILE", "build the structure from a sample document",
     ApplyFromSample},
    {"root", "NAME", "with an import: keep only this global element",
     ApplyRoot},
    {"save", "PATH", "with an import: write the project to PATH",
     ApplySave},
    {"help", nullptr, "show this help and exit", ApplyHelp},
    {"version", nullptr, "show the version and exit", ApplyVersion},
};

// Only the whole name in the same case matches, so "file" does not find "files". The returned
// pointer refers to the static table and stays valid.
const LongOption *FindLongOption(std::string_view name) {
  for (const LongOption &option : kLongOptions)
    if (name == option.name)
      return &option;
  return nullptr;
}

// Only one letter is looked at, so "-rq" acts as "-r" alone. The match is case-sensitive, and a
// lone "-" arrives as a NUL character and changes nothing.
void ApplyLetter(CommandLine &line, char letter) {
  switch (letter) {
  case 'c':
    line.consoleMode = 1;
    line.runOnStart = 1;
    break;
  case 'r':
    line.runOnStart = 1;
    break;
  case 'q':
    line.quitAfterRun = 1;
    break;
  default:
    break; // other letters have no effect
  }
}

// Options that only make sense beside another one.
int CheckCombinations(const CommandLine &line, std::string &reason) {
  // The tests run in order and only the first broken rule is reported. The eval test looks at
  // presence, not content, so an empty pattern still allows --count.
  bool import = !line.fromXsd.empty() || !line.fromSample.empty();
  if (line.count && !line.eval)
    reason = "--count needs --eval";
  else if (!line.fromXsd.empty() && !line.fromSample.empty())
    reason = "--from-xsd and --from-sample cannot be used together";
  else if (!import && !line.root.empty())
    reason = "--root needs --from-xsd or --from-sample";
  else if (!import && !line.save.empty())
    reason = "--save needs --from-xsd or --from-sample";
  else
    return 0;
  return kBadCommandLine;
}

} // namespace

std::span<const LongOption> LongOptions() { return kLongOptions; }

int ParseCommandLine(int argc, const char *const *argv, CommandLine &line,
                     std::string &reason) {
  for (int i = 1; i < argc; ++i) {
    // A null or empty argument is skipped here, but an empty one following an option that needs a
    // value is consumed below and reaches that option's function.
    std::string_view token = argv[i] ? argv[i] : "";
    if (token.empty())
      continue;
    // This test has to come before the option tests: an existing "/repo/a.xmlpr" would otherwise
    // be read as the letter option r.
    if (FileExists(token)) {
      line.projectPath = std::string(token);
      continue;
    }
    if (token.size() >= 2 && token[0] == '-' && token[1] == '-') {
      std::string_view name = token.substr(2);
      std::string_view value;
      // Splitting at the first equals sign keeps later ones in the value:
      // "--connect=Driver=X;Database=y" gives the name "connect" and the value
      // "Driver=X;Database=y".
      size_t equals = name.find('=');
      bool inlineValue = equals != std::string_view::npos;
      if (inlineValue) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      // A bare "--" gets here with an empty name, matches no row and is reported as unknown.
      const LongOption *option = FindLongOption(name);
      if (!option) {
        reason = "unknown option '--" + std::string(name) + "'";
        return kBadCommandLine;
      }
      if (option->valueName && !inlineValue) {
        if (i + 1 >= argc) {
          reason = "--" + std::string(name) + " needs a value (" +
                   option->valueName + ")";
          return kBadCommandLine;
        }
        // The next token is taken whatever it looks like, so "--seed -r" hands "-r" to the seed
        // check, which refuses it. Advancing i keeps the loop from reading the value again as a
        // token of its own.
        value = argv[++i];
      } else if (!option->valueName && inlineValue) {
        reason = "--" + std::string(name) + " takes no value";
        return kBadCommandLine;
      }
      if (!option->apply(line, value, reason))
        return kBadCommandLine;
      continue;
    }
    if (token[0] == '-' || token[0] == '/') {
      ApplyLetter(line, token.size() > 1 ? token[1] : '\0');
      continue;
    }
    // A token naming no existing file is ignored.
  }
  return CheckCombinations(line, reason);
}

std::string Usage() {
  std::string text =
      "usage: brindlemark [-c] [-r] [-q] [OPTIONS] [PROJECT.xmlpr]\n"
      "  -c, /c             run the project in the console and exit with its "
      "status\n"
      "  -r, /r             run the project as soon as the window is up\n"
      "  -q, /q             close the window after the run\n";
  for (const LongOption &option : kLongOptions) {
    std::string left = "  --";
    left += option.name;
    if (option.valueName) {
      left += ' ';
      left += option.valueName;
    }
    // Help texts start at column 21, in line with the letter options above. "  --files N" has 11
    // characters and gets 10 spaces; a left part of 21 or more gets a single space so that it
    // never touches its help.
    if (left.size() < 21)
      left.append(21 - left.size(), ' ');
    else
      left += ' ';
    text += left;
    text += option.help;
    text += '\n';
  }
  text += "Exit status: 0 run done, 1 evaluation or import error, 2 unusable "
          "output folder, 3 connection failed, 64 bad command line.\n";
  return text;
}

} // namespace bm
