/*
 * Hands the "script_engine" channel to NotImplementedPlugin, so every call answers
 * not-implemented.
 */
#include "ScriptEnginePlugin.h"

#include "NotImplementedPlugin.h"

void ScriptEnginePlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "script_engine");
}
