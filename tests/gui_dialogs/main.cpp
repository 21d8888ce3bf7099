// A QApplication for the widget tests, with the 3-D dialog look enabled as
// the program does at start-up, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/relieve3d.h"

int main(int argc, char** argv) {
  // ctest lists the tests by running this program without the test
  // environment: the widgets never need a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  korvis::EnableBWCC(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
