/*
 * Loads files into a Project shared by reference with the caller and passes that same object to
 * the generator. The project, generator and settings must therefore outlive the window object.
 */
#include "app/MainWindow.h"

#include <cstdio>

#include "app/PgSettings.h"
#include "generator/XMLGenerator.h"
#include "project/Project.h"
#include "shared/Paths.h"

namespace bm {

MainWindow::MainWindow(Project &project, XMLGenerator &generator,
                       PgSettings &settings)
    : project(project), generator(generator), settings(settings) {}

void MainWindow::LoadStartupProject(const std::string &projectPath) {
  std::string path;
  std::string last = settings.Store().getStr("LastFile");
  if (!last.empty() && FileExists(last))
    path = last;
  // Tested second so that a given project wins; if its file is missing, the last file stays
  // chosen.
  if (!projectPath.empty() && FileExists(projectPath))
    path = projectPath;
  if (!path.empty())
    OpenProject(path);
}

void MainWindow::OpenProject(const std::string &path) {
  // Returning early keeps the previous path and project together.
  if (!FileExists(path))
    return;
  currentPath = path;
  settings.AddToRecent(path);
  project.Load(path);
}

int MainWindow::RunProject() {
  if (!consoleMode)
    return generator.Run(project, nullptr, nullptr);
  std::string line = "Project file: '" + currentPath + "'";
  ConsoleWrite(line, true);
  return generator.Run(project, nullptr, nullptr);
}

void MainWindow::ConsoleWrite(std::string_view text, bool lineEnd) {
  // The view need not end in a NUL, so its length is passed.
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (lineEnd)
    std::fputc('\n', stdout);
  std::fflush(stdout);
}

} // namespace bm
