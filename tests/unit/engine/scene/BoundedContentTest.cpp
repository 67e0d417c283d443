// Hostile content: nesting that would exhaust the stack, numbers beyond a double, object counts
// beyond reason. Each stops with an error naming the file, under the sanitizers too.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

/// A prefab whose children nest `depth` levels below the root.
std::string Nested(int depth) {
    // Built with loops, so that making a text 20000 levels deep needs no recursion here. Nested(1)
    // is {"name":"n","children":[{"name":"leaf"}]}, two levels of objects in all.
    std::string json;
    for (int i = 0; i < depth; ++i) json += R"({"name":"n","children":[)";
    json += R"({"name":"leaf"})";
    for (int i = 0; i < depth; ++i) json += "]}";
    return json;
}

// An empty string means that nothing was thrown. Only ContentError is caught, so an exception of
// another type escapes and fails the test.
std::string ErrorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(BoundedContent, DeepChildrenStopWithAnErrorNamingTheFile) {
    test::HeadlessEngine eng;
    PrefabLoader loader(*eng, eng->registry());
    // The deepest tree that is built: the root and kMaxDepth - 1 levels below it.
    auto ok = loader.LoadPrefab(Nested(PrefabLoader::kMaxDepth - 1), "Levels/Deep.json");
    ASSERT_TRUE(ok);
    // The first depth is one level too many: kMaxDepth levels below the root make kMaxDepth + 1 in
    // all. The others are far deeper, to show that the limit stops the load before the stack runs
    // out.
    for (int depth : {PrefabLoader::kMaxDepth, 5000, 20000}) {
        SCOPED_TRACE(depth);
        std::string error =
            ErrorOf([&] { loader.LoadPrefab(Nested(depth), "Resources/Levels/Deep.json"); });
        // The error's path follows the nesting and gets long, so only its start is compared and
        // only 200 characters are printed.
        EXPECT_TRUE(error.starts_with("Resources/Levels/Deep.json: /children/0/"))
            << error.substr(0, 200);
        EXPECT_NE(error.find("objects nested deeper than 64 levels"), std::string::npos);
    }
    // The same in a scene file.
    Scene scene(*eng);
    std::string error = ErrorOf([&] {
        loader.LoadScene(R"({"objects":[)" + Nested(5000) + "]}", "Scenes/Game.json", scene);
    });
    EXPECT_TRUE(error.starts_with("Scenes/Game.json: /objects/0/children/0/"))
        << error.substr(0, 200);
    // The failed load must leave no partly built object among the scene's roots.
    EXPECT_TRUE(scene.roots().empty());
}

TEST(BoundedContent, ObjectAndComponentCountsAreCapped) {
    test::HeadlessEngine eng;
    PrefabLoader loader(*eng, eng->registry());
    std::string many = R"({"name":"root","children":[)";
    // Each child ends with a comma and "last" closes the list. With the root that makes
    // kMaxObjects + 2 objects, just over the cap.
    for (int i = 0; i < PrefabLoader::kMaxObjects; ++i) many += R"({"name":"c"},)";
    many += R"({"name":"last"}]})";
    std::string error = ErrorOf([&] { loader.LoadPrefab(many, "Levels/Many.json"); });
    EXPECT_TRUE(error.starts_with("Levels/Many.json: ")) << error;
    EXPECT_NE(error.find("more than 65536 objects in one file"), std::string::npos) << error;

    std::string comps = R"({"name":"root","components":[)";
    // The <= makes one component more than allowed.
    for (int i = 0; i <= PrefabLoader::kMaxComponents; ++i)
        comps += std::string(i ? "," : "") + R"({"type":"BoxCollider2D"})";
    comps += "]}";
    error = ErrorOf([&] { loader.LoadPrefab(comps, "Levels/Comps.json"); });
    EXPECT_EQ(error, "Levels/Comps.json: /components: more than 64 components on one object");
}

TEST(BoundedContent, NumbersBeyondADoubleNameTheFile) {
    // The number stands in an object, at the top of an array and deep inside both. All are valid
    // JSON in form and fail only for their size.
    for (const char* text : {R"({"x": 1e400})", R"([-1e400])", R"({"a":{"b":[1, 2, 1E+999]}})"}) {
        SCOPED_TRACE(text);
        std::string error = ErrorOf([&] { ParseJson(text, "Settings/Themes/Neon.json"); });
        EXPECT_TRUE(error.starts_with("Settings/Themes/Neon.json: /: invalid JSON: ")) << error;
        // The JSON library begins its own messages with this tag, which must not reach the reader
        // of the error.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    // Large but within a double, whose limit is about 1.8e308.
    EXPECT_NO_THROW(ParseJson(R"({"x": 1e300})", "ok.json"));
}

TEST(BoundedContent, ObjectsKnowTheFileTheyCameFromAndCopiesKeepIt) {
    test::HeadlessEngine eng;
    PrefabLoader loader(*eng, eng->registry());
    auto level = loader.LoadPrefab(
        R"({"name":"Hole3","children":[{"name":"Coins","children":[{"name":"Coin1"}]}]})",
        "Resources/Levels/Hole3.json");
    // Find gives a pointer that may be null, so it is tested before its object is reached; a
    // missing coin then fails the assertion below instead of crashing.
    GameObject* coin = level->transform().Find("Coins/Coin1")
                           ? &level->transform().Find("Coins/Coin1")->gameObject()
                           : nullptr;
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->SourceFile(), "Resources/Levels/Hole3.json");
    Scene scene(*eng);
    // Copies Coins, the coin's parent, so that the file name can be checked on the copied root and
    // on the child copied with it.
    GameObject& copy = scene.Instantiate(coin->transform().parent()->gameObject());
    EXPECT_EQ(copy.SourceFile(), "Resources/Levels/Hole3.json");
    EXPECT_EQ(copy.transform().GetChild(0).gameObject().SourceFile(),
              "Resources/Levels/Hole3.json");
    // Loaded into the scene that already holds the copy: the scene and its new object take the
    // name of the scene file.
    loader.LoadScene(R"({"objects":[{"name":"Main Camera"}]})", "Scenes/Game.json", scene);
    EXPECT_EQ(scene.sourceFile(), "Scenes/Game.json");
    EXPECT_EQ(scene.Find("Main Camera")->SourceFile(), "Scenes/Game.json");
}

/// Seconds to load a scene of `n` root objects and tear it down.
double SceneSeconds(Engine& engine, int n) {
    std::string json = R"({"objects":[)";
    for (int i = 0; i < n; ++i) json += std::string(i ? "," : "") + R"({"name":"o"})";
    json += "]}";
    // The clock starts after the text is built, so only parsing, building and teardown are
    // measured.
    auto start = std::chrono::steady_clock::now();
    {
        // The inner block destroys the scene before the clock is read again, which puts the
        // teardown into the time as well.
        Scene scene(engine);
        PrefabLoader(engine, engine.registry()).LoadScene(json, "Scenes/Big.json", scene);
        EXPECT_EQ(scene.roots().size(), static_cast<size_t>(n));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(BoundedContent, SceneBuildingGrowsLinearlyWithItsRootObjects) {
    test::HeadlessEngine eng;
    // The first load also pays for costs that occur once; its time is thrown away so that they do
    // not inflate the small measurement.
    SceneSeconds(*eng, 2000);  // warm-up
    double small = SceneSeconds(*eng, 6000);
    double large = SceneSeconds(*eng, 48000);
    // Eight times the objects: about eight times the time; a quadratic build takes 64 times.
    EXPECT_LT(large, small * 24) << small << " s for 6000, " << large << " s for 48000";
}

}  // namespace
}  // namespace pb
