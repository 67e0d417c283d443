// parbounce-gen-textures: draws every image of the game into a folder (normally
// assets/Resources/Textures) as PNG files, and the backdrops also as vector pictures
// (<name>.layers.json) drawn by the same recipes. The output depends only on this code, so
// regenerating reproduces the committed files byte for byte.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "HouseAdBook.h"
#include "TextureBook.h"
#include "engine/render/ImageIO.h"
#include "engine/render/vector/VectorPictureFile.h"

namespace {

// Printed to stdout with exit code 0 for --help, and to stderr with exit code 2 when an argument
// is wrong or the folder is missing.
constexpr const char* kUsage =
    "Usage: parbounce-gen-textures [--house-ads] OUTPUT-DIR\n"
    "       parbounce-gen-textures [--house-ads] --list\n"
    "Draws every game image as OUTPUT-DIR/<name>.png (backdrops also as <name>.layers.json).\n"
    "--house-ads draws the house-ad pictures instead (assets/Resources/HouseAds).\n"
    "--list prints the image names, sizes and uses only.\n";

// Reads only the recipes' descriptions: no canvas is made and nothing is written. `folder` is just
// a label printed before each name.
int List(const std::vector<pb::gentextures::TextureRecipe>& book, const char* folder) {
    for (const auto& recipe : book) {
        std::printf("%s/%-20s %4dx%-4d %s%s\n", folder, recipe.name.c_str(), recipe.width,
                    recipe.height, recipe.use.c_str(), recipe.layers ? " (+ layers)" : "");
    }
    return 0;
}

// Expects a canvas that had RecordLayers called before it was drawn on, and a folder that already
// exists.
bool WriteLayers(const pb::gentextures::Canvas& canvas, const std::string& name,
                 const std::string& dir) {
    // No layers means that the drawing could not be recorded, so the reason is printed and no
    // vector file is started.
    if (!canvas.layers()) {
        std::fprintf(stderr, "parbounce-gen-textures: %s: cannot write its layers: %s\n",
                     name.c_str(), canvas.recordError().c_str());
        return false;
    }
    const std::string path = dir + "/" + name + ".layers.json";
    // Binary mode stops line-end translation, which would make the bytes differ between platforms.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << pb::WriteVectorPicture(*canvas.layers());
    // Closing flushes the buffer, so an error that shows only then, such as a full disk, is caught
    // by the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "parbounce-gen-textures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Stops at the first failure with exit code 1; images finished before it stay on disk.
int Generate(const std::vector<pb::gentextures::TextureRecipe>& book, const std::string& dir) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "parbounce-gen-textures: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const auto& recipe : book) {
        pb::gentextures::Canvas canvas(recipe.width, recipe.height, recipe.units);
        // Must come before the draw call, or the recipe's drawing would not be recorded.
        if (recipe.layers) canvas.RecordLayers();
        recipe.draw(canvas);
        // The layers go out before the PNG, so if they fail, no PNG is written for this image.
        if (recipe.layers && !WriteLayers(canvas, recipe.name, dir)) return 1;
        const std::string path = dir + "/" + recipe.name + ".png";
        std::string error;
        if (!pb::SavePng(canvas.ToImage(), path, &error)) {
            std::fprintf(stderr, "parbounce-gen-textures: %s\n", error.c_str());
            return 1;
        }
        // The size is only for the printed line; with `ec` passed, a failed query does not throw.
        std::printf("%-20s %4dx%-4d %7ju bytes\n", recipe.name.c_str(), recipe.width, recipe.height,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path, ec)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool list = false;
    bool houseAds = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached, so a wrong argument standing before it is reported
        // instead.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--list") {
            list = true;
        } else if (arg == "--house-ads") {
            houseAds = true;
        } else if (arg.starts_with("-") || !dir.empty()) {
            // Reached by an unknown option and also by a second folder name.
            std::fprintf(stderr, "parbounce-gen-textures: unexpected argument '%s'\n%s", argv[i],
                         kUsage);
            return 2;
        } else {
            dir = arg;
        }
    }
    const auto book = houseAds ? pb::gentextures::HouseAdBook() : pb::gentextures::TextureBook();
    // Listing takes precedence: a folder given along with --list is accepted but not used.
    if (list) return List(book, houseAds ? "HouseAds" : "Textures");
    if (dir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return Generate(book, dir);
}
