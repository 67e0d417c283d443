#pragma once
// The designer's parts of the share message and the game's store addresses.

#include <string>
#include <string_view>

namespace pb {

class JsonReader;

/// Holds the record only; the game-over menu is given the record itself.
class ShareSettings {
  public:
    /// Designer values; every field is required (an empty text is allowed).
    struct Settings {
        std::string reachLevel;
        std::string hashTagGame;
        std::string question;
        std::string urlAndroid;
        std::string urlIOS;

        const std::string& ReachLevel() const { return reachLevel; }
        const std::string& HashTagGame() const { return hashTagGame; }
        const std::string& Question() const { return question; }
        const std::string& UrlAndroid() const { return urlAndroid; }
        const std::string& UrlIOS() const { return urlIOS; }

        /// "reachLevel level hashTagGame question": the four parts joined by single spaces,
        /// empty parts keeping theirs.
        std::string GetMessage(int level) const;
        /// The store page of the platform the app runs on: urlIOS on iOS, else urlAndroid.
        const std::string& GameUrl() const;
        /// The same for a platform name as Application::platform() gives it.
        const std::string& GameUrlFor(std::string_view platform) const;

        static Settings Read(const JsonReader& json);
    };

    explicit ShareSettings(Settings settings) : settings_(std::move(settings)) {}

    const Settings& settings() const { return settings_; }

  private:
    Settings settings_;
};

}  // namespace pb
