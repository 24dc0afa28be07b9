/*
 * Switches the application icon to the bundled image and records the choice in the user defaults,
 * or falls back to the image named AppIcon.
 */
#include "MainFlutterWindow.h"

#include "NSApplication.h"
#include "NSBundle.h"
#include "NSImage.h"
#include "NSUserDefaults.h"

bool MainFlutterWindow::setDockIcon(bool useLightIcon) {
  auto iconPath = NSBundle::mainBundle()->pathForResource("app_icon", "png",
                                                          "data/flutter_assets/assets/images");
  if (iconPath) {
    if (auto icon = NSImage::imageWithContentsOfFile(*iconPath)) {
      NSApp->setApplicationIconImage(icon);
      auto defaults = NSUserDefaults::standardUserDefaults();
      // Reached only when the file loaded, so a failed switch never records a choice.
      defaults->setBool(useLightIcon, "UseLightIcon");
      defaults->synchronize();
      return true;
    }
  }
  if (auto fallback = NSImage::imageNamed("AppIcon")) {
    NSApp->setApplicationIconImage(fallback);
  }
  // False even when the fallback image was applied, and also when neither image could be loaded.
  return false;
}
