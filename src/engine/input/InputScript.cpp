/*
 * Parses a text script of timed input and plays it into an Input. Parse splits the text into lines
 * and words, checks them, and throws at the first bad line with its file and number; the events
 * end up sorted by frame. Feed then expects rising frame numbers, because its cursor next_ only
 * moves forward, and it carries the last scripted point over to events that name none.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"
#include "engine/resources/Resources.h"

namespace pb {

namespace {

// The carriage return counts as space, so files with Windows line ends parse the same. The newline
// is absent because Parse has already split on it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

/// Takes the next whitespace-separated word off the front of `s`.
std::string_view NextWord(std::string_view& s) {
    // Trimming before and after the word leaves `s` empty exactly when no word remains, and leaves
    // a rest such as "Left Shift" ready to use as a whole.
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && !IsSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    s = Trim(s);
    return word;
}

// For whole numbers the entire word must be digits, with an optional minus for signed types:
// "12x", "+5" and a value too large for T all fail.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return ParseDecimalFloat(s, out);
    } else {
        if (s.empty()) return false;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Lines may come in any frame order. The events own copies of their strings, so `text` need only
// last for the call. A script with key lines needs SDL's video part running, since KeyFromName
// resolves the names here.
InputScript InputScript::Parse(std::string_view text, const std::string& file) {
    InputScript script;
    script.file_ = file;
    int lineNo = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline takes all the remaining text, which ends the loop.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNo;
        // Builds the exception without throwing it; lineNo is captured by reference, so the
        // message names the current line.
        auto fail = [&](const std::string& problem) {
            return InputScriptError(file + ":" + std::to_string(lineNo) + ": " + problem);
        };

        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::string_view rest = Trim(line);
        if (rest.empty()) continue;

        ScriptedEvent ev;
        ev.line = lineNo;
        std::string_view frameWord = NextWord(rest);
        if (!ParseNumber(frameWord, ev.frame) || ev.frame < 1)
            throw fail(Quoted(frameWord) + " is not a frame number (frames count from 1)");
        std::string_view kind = NextWord(rest);
        if (kind.empty()) throw fail("frame " + std::to_string(ev.frame) + " has no event");

        // "X Y" in pixels from the top left; required or optional per event.
        auto point = [&](bool required) {
            // With "press" both words are empty and the event keeps hasPoint false. "press 40"
            // fails for want of a Y, and "press 40 60 5" fails because something is left in
            // `rest`.
            std::string_view xs = NextWord(rest), ys = NextWord(rest);
            if (xs.empty() && !required) return;
            if (xs.empty() || ys.empty() || !rest.empty())
                throw fail(
                    std::string(kind) +
                    (required ? " needs a screen point: " : " takes at most a screen point: ") +
                    std::string(kind) + " X Y");
            if (!ParseNumber(xs, ev.point.x) || !ParseNumber(ys, ev.point.y) ||
                !std::isfinite(ev.point.x) || !std::isfinite(ev.point.y) || ev.point.x < 0 ||
                ev.point.y < 0)
                throw fail(std::string(kind) + ": " +
                           Quoted(std::string(xs) + " " + std::string(ys)) +
                           " is not a screen point in pixels");
            ev.hasPoint = true;
        };
        if (kind == "press" || kind == "release") {
            ev.kind = kind == "press" ? ScriptedEvent::Kind::Press : ScriptedEvent::Kind::Release;
            point(false);
        } else if (kind == "move" || kind == "tap") {
            ev.kind = kind == "move" ? ScriptedEvent::Kind::Move : ScriptedEvent::Kind::Tap;
            point(true);
        } else if (kind == "key") {
            ev.kind = ScriptedEvent::Kind::Key;
            // The whole rest is the name, since SDL key names can contain spaces.
            if (rest.empty()) throw fail("key needs an SDL key name, such as R or Space");
            auto key = Input::KeyFromName(rest);
            if (!key) throw fail("unknown key name " + Quoted(rest));
            ev.key = *key;
        } else if (kind == "button") {
            ev.kind = ScriptedEvent::Kind::Button;
            ev.handler = std::string(NextWord(rest));
            if (ev.handler.empty())
                throw fail("button needs a handler, such as MenuEvent.BtnClose");
            // Taken whole, so an object path may contain spaces; when empty, the handler alone
            // picks the button.
            ev.path = std::string(rest);
        } else {
            throw fail("unknown event " + Quoted(kind) +
                       " (press, release, move, tap, key or button)");
        }
        script.events_.push_back(std::move(ev));
    }
    // The sort must be stable: a press and a release on the same frame have to keep their order in
    // the file.
    std::stable_sort(
        script.events_.begin(), script.events_.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    std::string error;
    std::optional<std::string> text = Resources::ReadFile(path, &error, kMaxFileBytes);
    // The cut below drops the path and two more characters: for "a.txt: reason" that is 5 + 2 = 7,
    // leaving "reason". The min keeps substr from throwing when the error is shorter than that.
    if (!text) {
        // The reason follows the fixed words, so a folder or a device is not an empty script.
        std::string why = error.substr(std::min(error.size(), path.size() + 2));
        throw InputScriptError(path + ": cannot read the input file (" + why + ")");
    }
    return Parse(*text, path);
}

void InputScript::Feed(long long frame, Input& input, Log& log) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptedEvent& ev = events_[next_++];
        // Dropped whole: after Feed(3), Feed(5) skips an event of frame 4, and its point is not
        // remembered either.
        if (ev.frame < frame) continue;  // its frame never ran
        if (ev.hasPoint) {
            moved_ = true;
            position_ = ev.point;
        }
        // Until some event has given a point, the screen centre is used, read afresh each time so
        // it follows the current output size.
        Vec2 at = moved_ ? position_ : input.screenCentre();
        switch (ev.kind) {
            case ScriptedEvent::Kind::Press:
                input.Press(at);
                break;
            case ScriptedEvent::Kind::Release:
                input.Release(at);
                break;
            case ScriptedEvent::Kind::Move:
                input.MoveTo(at);
                break;
            case ScriptedEvent::Kind::Tap:
                // Both happen within one frame, so Input reports down and up together with no
                // hold. If the pointer is already held, the press is ignored and the release ends
                // the earlier hold.
                input.Press(at);
                input.Release(at);
                break;
            case ScriptedEvent::Kind::Key:
                input.KeyDown(ev.key);
                break;
            case ScriptedEvent::Kind::Button:
                // A missing button is logged with its script line, and the run goes on with the
                // next event.
                if (!input.TapButton(ev.handler, ev.path)) {
                    log.Error(file_ + ":" + std::to_string(ev.line) + ": scripted button " +
                              ev.handler + (ev.path.empty() ? "" : " " + ev.path) +
                              " found no active button");
                }
                break;
        }
    }
}

}  // namespace pb
