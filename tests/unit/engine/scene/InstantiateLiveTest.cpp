#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

class Counter : public Component {
    PB_COMPONENT(Counter)
  public:
    int awakes = 0, enables = 0, disables = 0;

  protected:
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// A copy of a component that is live must start its own life: not live until attached in the
// scene, then Awake and OnEnable of its own.
TEST(Instantiate, CopyOfALiveObjectStartsItsOwnLife) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    GameObject& original = scene.CreateObject("Original");
    Counter& c = original.AddComponent<Counter>();
    c.awakes = c.enables = 0;
    GameObject& copy = scene.Instantiate(original);
    auto* cc = copy.GetComponent<Counter>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NE(cc, &c);
    EXPECT_TRUE(cc->IsActiveAndEnabled());
    EXPECT_EQ(cc->awakes, 1);
    EXPECT_EQ(cc->enables, 1);
    EXPECT_EQ(cc->disables, 0);
    auto tmpl = Scene::CloneTree(original);
    EXPECT_FALSE(tmpl->GetComponent<Counter>()->IsActiveAndEnabled());
    EXPECT_EQ(&tmpl->GetComponent<Counter>()->gameObject(), tmpl.get());
}

}  // namespace
}  // namespace pb
