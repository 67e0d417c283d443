/*
 * Turns the argument list into a CommandLine, whose nested engine options are handed to the
 * engine, or into an error message for the caller to print. One pass walks the arguments: an
 * option that takes a value pulls the next argument through a shared helper, which moves the loop
 * index past it. The strict number helpers refuse partly numeric text, and each branch checks its
 * range before storing anything. The first bad argument ends the pass, so a caller gets either a
 * complete result or one message, never both.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "engine/platform/HttpClient.h"
#include "engine/platform/NumberText.h"
#include "engine/render/RenderDevice.h"

namespace pb {

namespace {

// The whole string has to be the number: from_chars stops at the first character it cannot use, so
// "12x" parses as 12 but leaves p short of the end and is refused. A leading space or plus sign
// and a value too large for long long are refused too.
bool ParseLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseUnsigned(const std::string& s, unsigned long long& out) {
    if (s.empty() || s[0] == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) { return ParseDecimalFloat(s, out); }

}  // namespace

// The defaults and limits quoted here are plain text, so changing one in the options or the parser
// means editing it here as well.
std::string UsageText() {
    return "Usage: parbounce [options]\n"
           "\n"
           "A one-touch golf game: hold to charge, release to shoot.\n"
           "\n"
           "Options:\n"
           "  --headless              no window and no sound device (for tests and tools)\n"
           "  --frames N              stop after N frames and exit\n"
           "  --dt SECONDS            fixed frame time (default 0.016667 headless; a window\n"
           "                          uses the real time unless given)\n"
           "  --size WxH              window or screen size in pixels (default 1280x720)\n"
           "  --data-dir DIR          where progress is saved (default: the user's data folder)\n"
           "  --assets DIR            the assets folder (default: the one the game was built "
           "with)\n"
           "  --seed N                seed of the random generator, for reproducible runs\n"
           "  --input FILE            scripted input, one event per line (# starts a comment):\n"
           "                            FRAME press | FRAME release | FRAME tap X Y |\n"
           "                            FRAME key NAME | FRAME button HANDLER [OBJECT-PATH]\n"
           "  --screenshot FRAME:PATH write a PNG of the screen at the end of that frame\n"
           "                          (repeatable)\n"
           "  --trace FILE            write state changes and events as JSON lines\n"
           "  --no-render             skip drawing\n"
           "  --paced                 headless: run frames at the pace of --dt in real time\n"
           "  --autoplay              let the built-in player shoot\n"
           "  --dev                   a development run: R restarts the hole, Space writes the\n"
           "                          interstitial test line\n"
           "  --record FILE           write this run's input as an --input script\n"
           "  --log-file FILE         also write the log to FILE\n"
           "  --analytics-collector URL\n"
           "                          also send analytics events to this http(s) address\n"
           "                          (default: they stay in analytics.sqlite3)\n"
           "  --analytics-max-events N\n"
           "                          keep at most N analytics events (default 10000)\n"
           "  --version               print the version and exit\n"
           "  --help                  print this text and exit\n"
           "\n"
           "Frames count from 1, as in the trace; screen points are pixels from the top left.\n"
           "Unknown options and malformed values exit with status 2.\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // An empty optional is what marks failure; callers test that, not the message.
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A following flag is not a value: "--trace --headless" lacks the trace file.
        auto value = [&](std::string& out) -> bool {
            // Only a double dash counts as a flag here, so "--frames -5" still hands over "-5" and
            // gets the range message instead of the missing value one.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return false;
            // Advancing the outer index consumes the value; otherwise the next turn of the loop
            // would read it as an argument of its own.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad argument later in the line still yields an
            // error instead of the help text.
            cl.showHelp = true;
        } else if (a == "--version") {
            cl.showVersion = true;
        } else if (a == "--headless") {
            cl.engine.headless = true;
        } else if (a == "--no-render") {
            cl.engine.noRender = true;
        } else if (a == "--paced") {
            cl.engine.paced = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--dev") {
            cl.engine.developer = true;
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return fail("--frames needs a number of frames");
            // Zero is accepted and ends the run before its first frame. Negative counts are
            // refused, which keeps -1 free as the default for no limit.
            if (!ParseLong(v, n) || n < 0)
                return fail("--frames: \"" + v + "\" is not a frame count");
            cl.frames = n;
        } else if (a == "--dt") {
            float dt;
            if (!value(v)) return fail("--dt needs a number of seconds");
            if (!ParseFloat(v, dt) || dt <= 0 || dt > 1)
                return fail("--dt: \"" + v + "\" is not a frame time between 0 and 1 s");
            cl.engine.fixedFrameSeconds = dt;
            // In a window this makes the engine step by the given time instead of the measured
            // one; headless it does so anyway.
            cl.engine.fixedFrameTime = true;
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WIDTHxHEIGHT");
            auto x = v.find('x');
            long long w, h;
            // For "1280x720" the split is at index 4, giving "1280" and "720". "1280x" leaves an
            // empty height and "1280x720x2" leaves "720x2", and both fail to parse. The order
            // matters: w and h are compared only once both have been parsed.
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) ||
                !ParseLong(v.substr(x + 1), h) || w < 64 || h < 64 ||
                w > RenderDevice::kMaxOffscreenSide || h > RenderDevice::kMaxOffscreenSide)
                return fail("--size: \"" + v + "\" is not WIDTHxHEIGHT between 64 and " +
                            std::to_string(RenderDevice::kMaxOffscreenSide));
            // The range was checked on the wide type, so a huge number cannot wrap into a
            // plausible size here.
            cl.engine.width = static_cast<int>(w);
            cl.engine.height = static_cast<int>(h);
        } else if (a == "--data-dir") {
            // An empty argument, such as a quoted empty string, counts as a value to the helper,
            // so it is refused separately here and for the file options.
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            cl.engine.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return fail("--assets needs a folder");
            cl.engine.assetsDir = v;
        } else if (a == "--seed") {
            unsigned long long s;
            if (!value(v)) return fail("--seed needs a number");
            if (!ParseUnsigned(v, s))
                return fail("--seed: \"" + v + "\" is not a non-negative integer");
            // Giving 0 is not the same as giving no seed: the engine takes its seed from the clock
            // only when none is set.
            cl.engine.seed = s;
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs a file");
            cl.engine.inputFile = v;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace needs a file");
            cl.engine.traceFile = v;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file");
            cl.engine.recordFile = v;
        } else if (a == "--analytics-collector") {
            std::string why;
            if (!value(v)) return fail("--analytics-collector needs an http or https address");
            // Checked while parsing, so an unusable address stops the launch with the reason in
            // the message.
            if (!HttpClient::IsAllowedUrl(v, &why))
                return fail("--analytics-collector: \"" + v + "\" is not usable: " + why);
            cl.engine.analyticsCollector = v;
        } else if (a == "--analytics-max-events") {
            long long n;
            if (!value(v)) return fail("--analytics-max-events needs a number");
            if (!ParseLong(v, n) || n < 1 || n > 10'000'000)
                return fail("--analytics-max-events: \"" + v +
                            "\" is not a count between 1 and 10000000");
            cl.engine.analyticsMaxEvents = n;
        } else if (a == "--log-file") {
            if (!value(v) || v.empty()) return fail("--log-file needs a file");
            cl.engine.logFile = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs FRAME:PATH");
            // Splitting at the first colon lets the path hold more of them: "30:C:/a.png" is frame
            // 30 and path "C:/a.png". "30:" is refused for its empty path.
            auto colon = v.find(':');
            long long f;
            if (colon == std::string::npos || !ParseLong(v.substr(0, colon), f) || f < 1 ||
                colon + 1 >= v.size())
                return fail("--screenshot: \"" + v + "\" is not FRAME:PATH (frames count from 1)");
            // Repeats add up here, whereas for the other options with a value the last one given
            // wins.
            cl.screenshots.push_back({f, v.substr(colon + 1)});
        } else {
            return fail(a.starts_with("-") ? "unknown option \"" + a + "\""
                                           : "unexpected argument \"" + a + "\"");
        }
    }
    return ParseResult{std::move(cl), ""};
}

}  // namespace pb
