/*
 * Exercises the object tree and the prefab loader: activation, transforms, search, cloning,
 * deferred destruction and the text of loading errors. A small component counts its lifecycle
 * calls, so a test acts on the tree and then reads from the counters which calls ran and how
 * often. Tests that need an engine build their own and declare it before the scene or loader that
 * refers to it, so that it is destroyed last. Prefab tests pass JSON text straight to the loader
 * and look at either the tree it returns or the ContentError it throws.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

class Probe : public Component {
    PB_COMPONENT(Probe)
public:
    int awakes = 0, enables = 0, disables = 0, destroys = 0;
    GameObject* target = nullptr;
    // Runs on the copy, whose pointer still leads into the source tree, and swaps it for the
    // matching object of the copied tree. Without it a clone would go on pointing at its
    // template's child.
    void RemapReferences(const CloneMap& map) override { target = map.Map(target); }

protected:
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override { ++destroys; }
};

TEST(Scene, ActivationFollowsTheHierarchy) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = scene.CreateObject("Child", &parent.transform());
    Probe& p = child.AddComponent<Probe>();
    // The object is already active in a scene, so Awake and OnEnable have both run by the time
    // AddComponent returns.
    EXPECT_EQ(p.awakes, 1);
    EXPECT_EQ(p.enables, 1);
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // activeSelf is the object's own flag and stays set; only the state derived from the ancestors
    // has changed.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(p.disables, 1);
    child.SetActive(false);
    parent.SetActive(true);
    // The parent is back on, but the child's own flag was cleared meanwhile, so the component
    // stays off.
    EXPECT_EQ(p.enables, 1);
    child.SetActive(true);
    EXPECT_EQ(p.enables, 2);
    EXPECT_EQ(p.awakes, 1);
    p.SetEnabled(false);
    // Two in all: one from the parent going off, one from here. Clearing the child's flag under an
    // inactive parent therefore added none.
    EXPECT_EQ(p.disables, 2);
    EXPECT_FALSE(p.IsActiveAndEnabled());
}

TEST(Scene, WorldTransformsComposeAndKeepWorldOnReparent) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    GameObject& a = scene.CreateObject("A");
    a.transform().SetLocalPosition({10, 0, 0});
    a.transform().SetLocalEulerAngles({0, 0, 90});
    a.transform().SetLocalScale({2, 2, 1});
    GameObject& b = scene.CreateObject("B", &a.transform());
    b.transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubled is (2,0,0), turned 90 degrees about
    // z it is (0,2,0), and moved by (10,0,0) it is (10,2,0).
    Vec3 wp = b.transform().position();
    EXPECT_NEAR(wp.x, 10, 1e-5);
    EXPECT_NEAR(wp.y, 2, 1e-5);
    EXPECT_NEAR(b.transform().eulerAngles().z, 90, 1e-3);

    // With true the world placement is kept and the local values are rewritten. Having no parent
    // left, b takes its former world scale, 1 * 2 = 2, as its local one.
    b.transform().SetParent(nullptr, true);
    EXPECT_NEAR(b.transform().position().x, 10, 1e-5);
    EXPECT_NEAR(b.transform().position().y, 2, 1e-5);
    EXPECT_NEAR(b.transform().localScale().x, 2, 1e-5);
    EXPECT_EQ(scene.roots().size(), 2u);

    // With false the local values are kept and read in the new parent's frame, so local x stays 10
    // while the world position moves.
    b.transform().SetParent(&a.transform(), false);
    EXPECT_NEAR(b.transform().localPosition().x, 10, 1e-5);
}

TEST(Scene, EulerAnglesRoundTrip) {
    for (Vec3 e : {Vec3{0, 0, 45}, Vec3{10, 20, 30}, Vec3{0, 0, 270}, Vec3{350, 5, 181}}) {
        Quat q = Quat::Euler(e);
        Vec3 back = q.EulerAngles();
        // Rotations are compared, not angles, because different triples can describe the same
        // rotation, as 350 and -10 degrees do.
        EXPECT_TRUE(ApproxEqual(Quat::Euler(back), q)) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Scene, DeepSearchVisitsDirectChildrenFirst) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    GameObject& root = scene.CreateObject("Root");
    GameObject& a = scene.CreateObject("A", &root.transform());
    // This Target comes first in depth-first order, so such a search would return it instead of
    // the direct child b.
    scene.CreateObject("X", &a.transform()).SetName("Target");
    GameObject& b = scene.CreateObject("Target", &root.transform());
    EXPECT_EQ(&root.transform().FindDeep("Target")->gameObject(), &b);
    EXPECT_EQ(root.transform().Find("A/Target")->gameObject().name(), "Target");
    EXPECT_EQ(root.transform().FindDeep("Nothing"), nullptr);
}

TEST(Scene, InstantiateCopiesComponentsAndRemapsReferences) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    // Create makes an object outside any scene, which is why the component added below gets no
    // Awake.
    auto tmpl = GameObject::Create("Tmpl");
    auto child = GameObject::Create("Child");
    child->transform().SetParent(&tmpl->transform(), false);
    Probe& p = tmpl->AddComponent<Probe>();
    p.target = child.get();
    EXPECT_EQ(p.awakes, 0);  // templates stay dormant

    GameObject& copy = scene.Instantiate(*tmpl);
    Probe* cp = copy.GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, &p);
    EXPECT_EQ(cp->awakes, 1);
    // The copy must point at its own child, while the template's pointer, checked next, is left as
    // it was.
    EXPECT_EQ(cp->target, &copy.transform().GetChild(0).gameObject());
    EXPECT_EQ(p.target, child.get());
}

TEST(Scene, DestroyIsDeferredToTheEndOfTheFrame) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    GameObject& a = scene.CreateObject("A");
    Probe& p = a.AddComponent<Probe>();
    // A weak pointer shows when the object dies without keeping it alive.
    std::weak_ptr<GameObject> weak = a.shared_from_this();
    scene.Destroy(a);
    EXPECT_EQ(p.disables, 1);
    EXPECT_FALSE(weak.expired());
    // Destroy has already disabled the component, but the object lives until this call. Afterwards
    // the references a and p dangle and must not be used.
    scene.FlushDestroyed();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(scene.roots().empty());
}

TEST(PrefabLoader, ErrorsNameFileAndPath) {
    test::HeadlessEngine eng;
    PrefabLoader loader(*eng, eng->registry());
    // Paths in the expected texts use zero-based indices: /children/0/position/1 is the second
    // number of the first child's position. Text that does not parse is reported at the root path.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"name":"A","children":[{"name":"B","position":[1,"x"]}]})", "f.json: /children/0/position/1: expected a number"},
        {R"({"name":"A","components":[{"type":"Nope"}]})", "f.json: /components/0/type: unknown component type \"Nope\""},
        {R"({"name":"A","colour":1})", "f.json: /colour: unknown field"},
        {R"({"children":[]})", "f.json: /name: missing field"},
        {R"({"name":"A",)", "f.json: /: invalid JSON"},
    };
    for (auto& c : cases) {
        try {
            loader.LoadPrefab(c.json, "f.json");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(PrefabLoader, BuildsTreeWithTransforms) {
    test::HeadlessEngine eng;
    PrefabLoader loader(*eng, eng->registry());
    auto obj = loader.LoadPrefab(
        R"({"name":"A","position":[1,2,3],"rotation":90,"scale":[2,3],"children":[{"name":"B","active":false}]})",
        "f.json");
    EXPECT_EQ(obj->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(obj->transform().localEulerAngles().z, 90, 1e-3);
    // Two numbers set x and y and leave z at 1, just as the single rotation number is the angle
    // about z.
    EXPECT_EQ(obj->transform().localScale(), (Vec3{2, 3, 1}));
    ASSERT_EQ(obj->transform().childCount(), 1);
    EXPECT_FALSE(obj->transform().GetChild(0).gameObject().activeSelf());
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

TEST(PrefabLoader, IncludesOtherFilesAndReportsTheirErrors) {
    test::TempDir assets;
    std::filesystem::create_directories(assets.path() / "Scenes");
    auto write = [&](const char* name, const char* text) {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(assets.path() / "Scenes" / name) << text;
    };
    write("Part.json", R"({"name":"Part","children":[{"name":"Leaf"}]})");
    write("Bad.json", R"({"name":"Bad","scale":"big"})");
    // Includes itself, so loading ends only because the nesting depth is limited.
    write("Loop.json", R"({"include":"Scenes/Loop.json"})");
    EngineOptions o;
    test::TempDir data;
    o = test::HeadlessOptions(data);
    o.assetsDir = assets.str();
    Engine engine(o);
    PrefabLoader loader(engine, engine.registry());

    // Fields beside the include replace those of the included root: Part becomes Renamed at x = 3
    // and keeps its child Leaf.
    auto obj = loader.LoadPrefab(
        R"({"name":"Root","children":[{"include":"Scenes/Part.json","name":"Renamed","position":[3,0]}]})",
        "root.json");
    ASSERT_EQ(obj->transform().childCount(), 1);
    GameObject& part = obj->transform().GetChild(0).gameObject();
    EXPECT_EQ(part.name(), "Renamed");
    EXPECT_EQ(part.transform().localPosition().x, 3);
    EXPECT_NE(part.transform().Find("Leaf"), nullptr);

    // A mistake inside an included file is reported under that file's name, but a file that cannot
    // be read under the including file's. A path leading out of the assets folder gives the same
    // message as a missing file.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"include":"Scenes/Bad.json"})", "Scenes/Bad.json: /scale: expected [x, y]"},
        {R"({"include":"Scenes/Missing.json"})", "root.json: /include: cannot read"},
        {R"({"include":"../outside.json"})", "root.json: /include: cannot read"},
        {R"({"include":"Scenes/Loop.json"})", "nested too deeply"},
    };
    for (auto& c : cases) {
        try {
            loader.LoadPrefab(c.json, "root.json");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

TEST(Scene, ComponentOutlivingItsObjectIsDetached) {
    test::HeadlessEngine eng;
    std::shared_ptr<Probe> kept;
    {
        Scene scene(*eng);
        GameObject& a = scene.CreateObject("A");
        a.AddComponent<Probe>();
        // Shares ownership of the component, so it survives the scene that ends with this block.
        kept = a.GetComponentShared<Probe>();
        EXPECT_TRUE(kept->attached());
    }
    // The component must have dropped its link to the dead object, and OnDestroy has run once
    // although the component itself still exists.
    EXPECT_FALSE(kept->attached());
    EXPECT_EQ(kept->scene(), nullptr);
    EXPECT_EQ(kept->destroys, 1);
}

}  // namespace
}  // namespace pb
