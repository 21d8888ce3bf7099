// MiApp: the application. InitMainWindow builds the client window, the MDI
// frame "Sendaro" around it with menu 1 and icon 1, and enables the 3-D
// dialog look.
#pragma once

#include <QApplication>

namespace korvis {

class MiVentana;
class TMDIFrame;

class MiApp : public QApplication {
  Q_OBJECT
 public:
  MiApp(int& argc, char** argv);
  ~MiApp() override;

  // Builds the main window (replacing an earlier one).
  void InitMainWindow();
  // InitMainWindow, shows the frame and runs until it closes; the exit code.
  int Run();

  TMDIFrame* GetMainWindow() const { return frame_; }

 private:
  TMDIFrame* frame_ = nullptr;
};

}  // namespace korvis
