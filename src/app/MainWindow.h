// MainWindow: the project operations of the main window object (open the
// start-up project, open a project, run it). In console mode the object
// exists without a window and these operations skip every window refresh;
// the window build adds its widgets on top of them.
#pragma once

#include <string>
#include <string_view>

namespace bm {

class PgSettings;
class Project;
class XMLGenerator;

class MainWindow {
public:
  MainWindow(Project &project, XMLGenerator &generator, PgSettings &settings);
  virtual ~MainWindow() = default;
  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;

  void SetConsoleMode(bool on) { consoleMode = on; }
  bool ConsoleMode() const { return consoleMode; }

  // "LastFile" when that file exists, replaced by projectPath when it is
  // set and exists; a non-empty result is opened.
  void LoadStartupProject(const std::string &projectPath);
  // Nothing when no such file exists; otherwise it becomes the current
  // project, goes to the recent files and is loaded.
  void OpenProject(const std::string &path);
  // Runs the current project; returns the run's status.
  int RunProject();

  // Writes text to the console, and a line feed when asked.
  static void ConsoleWrite(std::string_view text, bool lineEnd);

  std::string currentPath;

private:
  Project &project;
  XMLGenerator &generator;
  PgSettings &settings;
  bool consoleMode = false;
};

} // namespace bm
