// GeneratorApp: starts the program. It makes the objects that live for the
// whole process in their fixed order, reads the command line and either
// shows the main window or, in console mode, runs one project and returns
// the run's status as the process's exit status.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "generator/XMLGenerator.h"
#include "project/Project.h"

namespace bm {

class CDB;
class MainWindow;
class PgSettings;

class GeneratorApp {
public:
  GeneratorApp();
  ~GeneratorApp();
  GeneratorApp(const GeneratorApp &) = delete;
  GeneratorApp &operator=(const GeneratorApp &) = delete;

  // Start-up; returns the exit status.
  int Run(int argc, const char *const *argv);

  std::string projectPath;
  std::string helpPath;
  int consoleMode = 0;
  int runOnStart = 0;
  int quitAfterRun = 0;
  int projectSaved = 1;

private:
  int ConsoleSequence(const CommandLine &line);
  // The structure import of --from-xsd and --from-sample; 0 when none.
  int Import(const CommandLine &line);
  // An import without a console run: build, save, exit.
  int ImportOnly(const CommandLine &line);

  Project project;
  XMLGenerator generator;
  std::unique_ptr<PgSettings> settingsPage;
  std::unique_ptr<MainWindow> mainWindow;
  std::unique_ptr<CDB> defaultConnection;
};

} // namespace bm
