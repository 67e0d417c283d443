#pragma once

#include <string_view>

namespace pb {

class Log;

/// Debug lines that only development builds write.
class DebugDevBuild {
  public:
    /// Writes `message` as a debug line in a development build; nothing in a release build.
    static void Log(pb::Log& log, std::string_view message);
};

}  // namespace pb
