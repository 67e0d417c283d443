#pragma once
// `parbounce-levels generate`: level sources (assets/LevelSources/<folder>/*.json) to
// templates (assets/Resources/<folder>/*.json) for the folders Levels (holes) and BtwLevels
// (fillers).

#include <string>
#include <vector>

namespace pb::levels {

struct GenerateResult {
    std::vector<std::string> problems;
    /// Outputs written, or (in check mode) found out of date.
    std::vector<std::string> changed;
};

/// Writes every template (removing templates whose source is gone). With `checkOnly`
/// nothing is written: out-of-date or stale templates are listed in `changed`.
GenerateResult Generate(const std::string& assetsDir, bool checkOnly);

}  // namespace pb::levels
