/*
 * Keeps a name-keyed registry of interface descriptions, filled by `NSNibRegistration` objects and
 * read by `named`, and builds a description's delegate and windows when it is instantiated.
 */
#include "NSNib.h"

#include <map>

#include "NSApplication.h"

namespace {
std::map<std::string, NSNibDescription>& registeredDescriptions() {
  static std::map<std::string, NSNibDescription> descriptions;
  return descriptions;
}
}  // namespace

NSNibRegistration::NSNibRegistration(std::string name, NSNibDescription description) {
  // A later registration under the same name replaces the earlier one.
  registeredDescriptions()[std::move(name)] = std::move(description);
}

const NSNibDescription* NSNib::named(const std::string& name) {
  auto found = registeredDescriptions().find(name);
  return found == registeredDescriptions().end() ? nullptr : &found->second;
}

NSNibTopLevelObjects NSNib::instantiate(const NSNibDescription& description) {
  NSNibTopLevelObjects objects;
  if (description.delegateClass) objects.delegate = description.delegateClass();
  // Set even when there is no delegate, which clears any previous one.
  NSApplication::sharedApplication()->setDelegate(objects.delegate);
  for (const auto& windowDescription : description.windows) {
    // Called without a check, unlike `delegateClass`, so every window description needs a
    // `windowClass`.
    auto window = windowDescription.windowClass(
        windowDescription.contentRect, windowDescription.styleMask, NSBackingStoreBuffered, false);
    window->setTitle(windowDescription.title);
    window->setReleasedWhenClosed(windowDescription.releasedWhenClosed);
    objects.windows.push_back(std::move(window));
  }
  // Sent only after every window of the description has been created and titled.
  for (const auto& window : objects.windows) window->awakeFromNib();
  return objects;
}
