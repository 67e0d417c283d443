#pragma once
// A problem in a content file: which file, where in it (a JSON pointer), and what is wrong.

#include <stdexcept>
#include <string>

namespace pb {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, std::string problem)
        : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem),
          file_(std::move(file)),
          jsonPath_(std::move(jsonPath)),
          problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string jsonPath_;
    std::string problem_;
};

}  // namespace pb
