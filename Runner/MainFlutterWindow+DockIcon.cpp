#include "MainFlutterWindow.h"

bool MainFlutterWindow::setDockIcon(bool /*useLightIcon*/) {
  return false;
}
