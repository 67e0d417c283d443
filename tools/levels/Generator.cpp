/*
 * Turns each level source of a folder into template text and rewrites the template only when that
 * text differs from the file on disk. Holes and then fillers go through the same pass, and both
 * add to one result. The pass first works through the sources, remembering the names that
 * succeeded, then uses those names to find templates left without a source. A source that cannot
 * be read or built is reported as a problem and the others go on.
 */
#include "Generator.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "JsonText.h"
#include "LevelSource.h"
#include "Outline.h"
#include "TemplateWriter.h"
#include "engine/scene/ContentError.h"

namespace pb::levels {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, which the exact comparison with generated text needs.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sorted because directory iteration has no fixed order, and a source's place in the list feeds
// its shift. A missing folder gives an empty list.
std::vector<fs::path> JsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

void GenerateFolder(const fs::path& assets, const std::string& folder, SourceKind kind,
                    bool checkOnly, GenerateResult& result) {
    fs::path srcDir = assets / "LevelSources" / folder;
    fs::path outDir = assets / "Resources" / folder;
    std::set<std::string> produced;
    int index = 0;
    for (const fs::path& srcFile : JsonFiles(srcDir)) {
        // The index advances for failing sources too, so a broken one does not change the shift of
        // those after it. A new file does: with a and c at 0 and 1, adding b moves c to 2.
        float shift = BottomShift(kind, index++);
        std::string name = srcFile.stem().string();
        std::string file = srcFile.string();
        std::string text;
        try {
            LevelSource src =
                ReadLevelSource(JsonReader::Parse(ReadAll(srcFile), file), name, kind);
            text = ToJsonText(BuildTemplate(src, shift));
        } catch (const ContentError& e) {
            result.problems.push_back(e.what());
            continue;
        } catch (const OutlineError& e) {
            // The source path is put in front here, while a ContentError's text is used as it is.
            result.problems.push_back(file + ": " + e.what());
            continue;
        }
        // Noted before the comparison, so that an unchanged template also counts as having a
        // source.
        produced.insert(name);
        fs::path out = outDir / (name + ".json");
        std::error_code ec;
        bool same = fs::exists(out, ec) && ReadAll(out) == text;
        // A matching file is left untouched and not listed as changed.
        if (same) continue;
        result.changed.push_back(out.string());
        if (checkOnly) continue;
        fs::create_directories(outDir);
        std::ofstream o(out, std::ios::binary);
        o << text;
        if (!o) result.problems.push_back(out.string() + ": cannot be written");
    }
    // The list is complete before the loop begins, so removing files does not disturb it.
    for (const fs::path& existing : JsonFiles(outDir)) {
        if (produced.count(existing.stem().string())) continue;
        fs::path source = srcDir / existing.filename();
        if (fs::exists(source)) continue;  // its source failed; already reported
        result.changed.push_back(existing.string() + " (no source)");
        if (!checkOnly) fs::remove(existing);
    }
}

}  // namespace

GenerateResult Generate(const std::string& assetsDir, bool checkOnly) {
    GenerateResult result;
    GenerateFolder(assetsDir, "Levels", SourceKind::Hole, checkOnly, result);
    GenerateFolder(assetsDir, "BtwLevels", SourceKind::Filler, checkOnly, result);
    return result;
}

}  // namespace pb::levels
