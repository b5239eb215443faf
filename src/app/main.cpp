/*
 * Hands the command line to the application object and returns its result as the exit status.
 */
#include "app/GeneratorApp.h"

int main(int argc, char **argv) {
  bm::GeneratorApp app;
  return app.Run(argc, argv);
}
