/*
 * Hands the "crash_reporting" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "CrashReportingPlugin.h"

#include "NotImplementedPlugin.h"

void CrashReportingPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "crash_reporting");
}
