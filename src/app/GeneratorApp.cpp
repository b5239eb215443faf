#include "app/GeneratorApp.h"

#include <cstdio>

#include "app/DefaultConnection.h"
#include "app/EvalCommand.h"
#include "app/ImportCommand.h"
#include "app/MainWindow.h"
#include "app/PgSettings.h"
#include "engine/Random.h"
#include "shared/CDB.h"
#include "shared/CLog.h"
#include "shared/DesktopIntegration.h"
#include "shared/Paths.h"

namespace bm {
namespace {

constexpr int kProductCode = 1;
constexpr int kConnectionFailed = 3;

void PrintError(const std::string &reason) {
  std::fprintf(stderr, "brindlemark: %s\n%s", reason.c_str(),
               Usage().c_str());
}

} // namespace

GeneratorApp::GeneratorApp() = default;

GeneratorApp::~GeneratorApp() {
  // The settings page goes first, then the window object.
  settingsPage.reset();
  mainWindow.reset();
}

int GeneratorApp::Run(int argc, const char *const *argv) {
  // The command line is read before anything is written, so a bad one
  // leaves settings, log and desktop files untouched.
  CommandLine line;
  std::string reason;
  if (ParseCommandLine(argc, argv, line, reason) != 0) {
    PrintError(reason);
    return kBadCommandLine;
  }
  if (line.showHelp) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (line.showVersion) {
    std::puts("brindlemark " BRINDLEMARK_VERSION);
    return 0;
  }
  if (line.eval) {
    // Trying a pattern out touches no settings, log or project.
    if (line.seed)
      RandomSeed(*line.seed);
    return RunEvalCommand(*line.eval, line.count ? *line.count : 1, stdout,
                          stderr);
  }
  const bool import = !line.fromXsd.empty() || !line.fromSample.empty();
#ifndef BRINDLEMARK_WITH_GUI
  if (!line.consoleMode && !import) {
    std::fprintf(stderr,
                 "brindlemark: this build has no window; use -c to run a "
                 "project in the console.\n%s",
                 Usage().c_str());
    return kBadCommandLine;
  }
#endif

  // A connection that cannot be made stops the run before anything is
  // written.
  std::unique_ptr<CDB> connection;
  if (line.connect) {
    std::string error;
    connection = OpenDefaultConnection(*line.connect, error);
    if (!connection) {
      std::fprintf(stderr, "brindlemark: cannot connect to the database: %s\n",
                   error.c_str());
      return kConnectionFailed;
    }
  }

  const std::string programPath = ProgramPath();
  if (!programPath.empty())
    helpPath = JoinPath(ProgramDir(), "gengine.chm");

  settingsPage = std::make_unique<PgSettings>();
  CLog::Begin(kProductCode, nullptr, &settingsPage->Store(), programPath);
  mainWindow = std::make_unique<MainWindow>(project, generator, *settingsPage);
  defaultConnection = connection ? std::move(connection) : CDB::newDB(0);
  generator.SetSettings(&settingsPage->Store());
  generator.SetDefaultConnection(defaultConnection.get());
  RegisterShellFileType(programPath, "Brindlemark Project", ".xmlpr ");

  projectPath = line.projectPath;
  consoleMode = line.consoleMode;
  runOnStart = line.runOnStart;
  quitAfterRun = line.quitAfterRun;

  if (import && !consoleMode)
    return ImportOnly(line);
  if (consoleMode)
    return ConsoleSequence(line);
  // The window build shows the main window here.
  return kBadCommandLine;
}

int GeneratorApp::ConsoleSequence(const CommandLine &line) {
  mainWindow->SetConsoleMode(true);
  MainWindow::ConsoleWrite(" Brindlemark (console mode)...\r\n\r\n", false);
  mainWindow->LoadStartupProject(projectPath);
  if (int status = Import(line); status != 0)
    return status;
  // Overrides for this run only; nothing saves the project in console mode.
  if (line.files)
    project.nFiles = *line.files;
  if (line.outFolder)
    project.outFolder = *line.outFolder;
  if (line.seed)
    RandomSeed(*line.seed);
  int status = mainWindow->RunProject();
  std::fflush(stdout);
  return status;
}

int GeneratorApp::Import(const CommandLine &line) {
  ImportOptions options{line.fromXsd, line.fromSample, line.root, line.save};
  if (!options.ImportRequested())
    return 0;
  return RunImportCommand(project, options, stderr);
}

int GeneratorApp::ImportOnly(const CommandLine &line) {
  // Without -c an import builds (and saves) the structure on top of the
  // project named on the command line, if any; the last file is not
  // reopened, so a script gets the same result on every machine.
  mainWindow->SetConsoleMode(true);
  if (!projectPath.empty())
    mainWindow->OpenProject(projectPath);
  return Import(line);
}

} // namespace bm
