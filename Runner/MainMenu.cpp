// The main interface description: the application delegate and the main window.

#include "AppDelegate.h"
#include "MainFlutterWindow.h"
#include "NSNib.h"

namespace {

// Registers the description under "MainMenu": a fresh AppDelegate for each request, and a single
// titled, closable, miniaturisable and resizable 1280×720 window at the origin, shown at launch
// and released when closed.
const NSNibRegistration mainMenu(
    "MainMenu", NSNibDescription{
                    .delegateClass = [] { return std::make_shared<AppDelegate>(); },
                    .windows = {NSNibWindowDescription{
                        .windowClass =
                            [](CGRect contentRect, NSWindowStyleMask style,
                               NSBackingStoreType backing, bool defer) {
                              // The window must be owned by a shared pointer: its channels take
                              // weak_from_this, which stays empty for an object not owned that
                              // way, and every call would then answer UNAVAILABLE.
                              return std::make_shared<MainFlutterWindow>(contentRect, style,
                                                                         backing, defer);
                            },
                        .contentRect = CGRectMake(0, 0, 1280, 720),
                        .styleMask = NSWindowStyleMaskTitled | NSWindowStyleMaskClosable |
                                     NSWindowStyleMaskMiniaturizable | NSWindowStyleMaskResizable,
                        .title = "Quorvel",
                        .visibleAtLaunch = true,
                        .releasedWhenClosed = true,
                    }},
                });

}  // namespace
