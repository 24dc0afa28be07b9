#include "MainFlutterWindow.h"

bool MainFlutterWindow::hasSystemProxyValue() {
  return false;
}

bool MainFlutterWindow::hasProxyValue(const Value::Dictionary& /*settings*/) {
  return false;
}

bool MainFlutterWindow::hasEnabledProxy(const Value::Dictionary& /*settings*/,
                                        std::string_view /*enableKey*/,
                                        std::string_view /*valueKey*/) {
  return false;
}

bool MainFlutterWindow::isEnabled(const Value* /*value*/) {
  return false;
}
