// The program takes no command-line arguments of its own; Qt's own options
// (e.g. -platform) still reach the toolkit.
#include "app/mi_app.h"

int OwlMain(int argc, char** argv) {
  korvis::MiApp App(argc, argv);
  return App.Run();
}

int main(int argc, char** argv) { return OwlMain(argc, argv); }
