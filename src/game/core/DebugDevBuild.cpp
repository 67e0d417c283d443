/*
 * Forwards a message to the log's debug level when Application reports a debug build.
 */
#include "game/core/DebugDevBuild.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace pb {

void DebugDevBuild::Log(pb::Log& log, std::string_view message) {
    if (Application::isDebugBuild()) log.Debug(message);
}

}  // namespace pb
