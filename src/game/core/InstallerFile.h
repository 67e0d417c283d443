#pragma once
// One installer file of assets/Scenes: the designer values or scene references of the records
// an installer binds. Field checks name the file, the JSON path and the problem.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"

namespace pb {

class InstallerFile {
  public:
    /// Reads and parses "Scenes/<name>.json" below the assets folder. Throws ContentError.
    InstallerFile(const Resources& resources, const std::string& name)
        : file_("Scenes/" + name + ".json") {
        root_ = resources.LoadAssetDocument(file_);
        if (!root_) throw ContentError(file_, "", "the installer file is missing or unreadable");
    }
    /// Parses `text` as the installer file `file` ("Scenes/<name>.json"). Throws ContentError.
    InstallerFile(std::string file, std::string_view text)
        : file_(std::move(file)), root_(JsonReader::Parse(text, file_)) {}

    const std::string& file() const { return file_; }
    const JsonReader& root() const { return *root_; }

  private:
    std::string file_;
    std::optional<JsonReader> root_;
};

}  // namespace pb
