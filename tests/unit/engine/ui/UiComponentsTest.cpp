/*
 * Loads UI prefabs from JSON text and checks that component fields arrive, that path links reach
 * the right objects and that bad fields are refused. The fixture builds an engine over a temporary
 * assets folder holding one picture, and Load() turns a text into an object tree. One shop prefab
 * serves two tests: the first reads its fields back, the second copies it into a scene and reads
 * the copy. The last test loads single broken components and expects a ContentError that names the
 * place.
 */
#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

class UiComponentsTest : public ::testing::Test {
  protected:
    UiComponentsTest() {
        // The folder must exist before SavePng writes into it, and assetsDir must be set before
        // the engine is built from the options.
        std::filesystem::create_directories(assets.path() / "Resources/Textures");
        // The loading test recognises this picture by its width of 8.
        SavePng(RgbaImage(8, 4, {255, 0, 0, 255}),
                (assets.path() / "Resources/Textures/logo.png").string());
        EngineOptions o = test::HeadlessOptions(data);
        o.assetsDir = assets.str();
        engine = std::make_unique<Engine>(o);
        engine->log().SetStderr(false);
    }
    std::shared_ptr<GameObject> Load(const std::string& text) {
        return PrefabLoader(*engine, engine->registry()).LoadPrefab(text, "ui.json");
    }
    // Declared before engine so that the directories outlive it: members are destroyed in reverse
    // order.
    test::TempDir data, assets;
    std::unique_ptr<Engine> engine;
};

// Link paths start below the root: "Shop/Content" leaves out the root's own name, Canvas. Fields
// left out, such as the raycastTarget of Clock and Label, are read back as defaults.
const char* kShop = R"({
  "name": "Canvas",
  "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "match": 1, "sortingOrder": 2 } ],
  "children": [
    { "name": "Shop",
      "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1],
          "anchoredPosition": [5, 6], "sizeDelta": [-10, 20] },
        { "type": "RectMask2D" },
        { "type": "ScrollRect", "content": "Shop/Content", "viewport": "Shop", "vertical": true,
          "inertia": false, "decelerationRate": 0.5, "movementType": "Clamped", "elasticity": 0.2 } ],
      "children": [
        { "name": "Content", "components": [ { "type": "RectTransform" } ],
          "children": [
            { "name": "Item", "components": [
                { "type": "RectTransform", "sizeDelta": [100, 100] },
                { "type": "Image", "sprite": "Textures/logo", "color": "#00ff0080",
                  "fillMethod": "Horizontal", "fillAmount": 0.25, "fillOrigin": "Right",
                  "preserveAspect": true, "raycastTarget": false },
                { "type": "Button", "onClick": ["UITheme.ClickTheme", "Sound.Click"],
                  "interactable": false, "pressedScale": 0.8, "pressedColor": "#808080" } ] },
            { "name": "Clock", "components": [
                { "type": "RectTransform" },
                { "type": "Image", "fillMethod": "Radial360", "fillOrigin": "Top", "fillClockwise": false } ] },
            { "name": "Label", "components": [
                { "type": "RectTransform" },
                { "type": "Text", "text": "SELECT", "fontSize": 40, "color": "#ffcd00",
                  "alignment": "LowerRight", "outline": { "color": "#000000", "distance": 3 },
                  "shadow": { "distance": 1 } } ] },
            { "name": "Poster", "components": [
                { "type": "RectTransform" },
                { "type": "RawImage", "texture": "Textures/logo", "uvRect": [0, 0, 0.5, 1] } ] }
          ] }
      ] }
  ] })";

TEST_F(UiComponentsTest, LoadsEveryFieldAndLinksPaths) {
    auto root = Load(kShop);
    auto* canvas = root->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->referenceResolution(), (Vec2{1280, 720}));
    EXPECT_EQ(canvas->match(), 1);
    EXPECT_EQ(canvas->sortingOrder(), 2);

    GameObject& shop = root->transform().Find("Shop")->gameObject();
    auto* rt = shop.GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMax(), (Vec2{1, 0.5f}));
    EXPECT_EQ(rt->pivot(), (Vec2{0, 1}));
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{5, 6}));
    EXPECT_EQ(rt->sizeDelta(), (Vec2{-10, 20}));
    EXPECT_TRUE(shop.GetComponent<RectMask2D>());
    auto* scroll = shop.GetComponent<ScrollRect>();
    // Both links are followed right below, so a null must end the test here instead of crashing
    // it.
    ASSERT_TRUE(scroll && scroll->content() && scroll->viewport());
    EXPECT_EQ(scroll->content()->gameObject().name(), "Content");
    // The viewport path names the object that carries the ScrollRect, so the link must give the
    // same RectTransform that was fetched above.
    EXPECT_EQ(scroll->viewport(), rt);
    EXPECT_TRUE(scroll->vertical());
    EXPECT_FALSE(scroll->inertia());
    EXPECT_EQ(scroll->decelerationRate(), 0.5f);
    EXPECT_EQ(scroll->movementType(), ScrollRect::MovementType::Clamped);

    GameObject& item = root->transform().Find("Shop/Content/Item")->gameObject();
    auto* image = item.GetComponent<Image>();
    ASSERT_TRUE(image && image->sprite());
    EXPECT_EQ(image->sprite()->texture()->width(), 8);
    // The last two hex digits are the alpha: 80 is 128, and it must come back as exactly 128 after
    // being held as a Color.
    EXPECT_EQ(ToColor32(image->color()), (Color32{0, 255, 0, 128}));
    EXPECT_EQ(image->fillMethod(), FillMethod::Horizontal);
    // The origin has to suit the fill method: Right goes with Horizontal, while Top with
    // Horizontal is among the refused cases below.
    EXPECT_EQ(image->fillOrigin(), FillOrigin::Right);
    EXPECT_EQ(image->fillAmount(), 0.25f);
    EXPECT_TRUE(image->preserveAspect());
    EXPECT_FALSE(image->raycastTarget());
    auto* button = item.GetComponent<Button>();
    EXPECT_EQ(button->onClick(), (std::vector<std::string>{"UITheme.ClickTheme", "Sound.Click"}));
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->pressedScale(), 0.8f);

    auto* clock = root->transform().Find("Shop/Content/Clock")->gameObject().GetComponent<Image>();
    EXPECT_EQ(clock->fillOrigin(), FillOrigin::Top);
    EXPECT_FALSE(clock->fillClockwise());
    // Clock does not set this, so it shows the default of an Image. A Text defaults to false, as
    // Label shows below.
    EXPECT_TRUE(clock->raycastTarget());

    auto* text = root->transform().Find("Shop/Content/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(text->text(), "SELECT");
    EXPECT_EQ(text->fontSize(), 40);
    EXPECT_EQ(text->alignment(), TextAnchor::LowerRight);
    EXPECT_TRUE(text->outline().enabled);
    EXPECT_EQ(text->outline().distance, 3);
    // The JSON gives the shadow a distance and nothing else; the presence of the object is what
    // turns it on. The same holds for the outline above.
    EXPECT_TRUE(text->shadow().enabled);
    EXPECT_EQ(text->shadow().distance, 1);
    EXPECT_FALSE(text->raycastTarget());

    auto* raw =
        root->transform().Find("Shop/Content/Poster")->gameObject().GetComponent<RawImage>();
    ASSERT_TRUE(raw->texture());
    // The four numbers are x, y, width and height, here half the texture's width at full height.
    EXPECT_EQ(raw->uvRect(), (UiRect{0, 0, 0.5f, 1}));
}

TEST_F(UiComponentsTest, CopiesKeepTheirFields) {
    auto root = Load(kShop);
    Scene scene(*engine);
    GameObject& copy = scene.Instantiate(*root);
    auto* text = copy.transform().Find("Shop/Content/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(text->text(), "SELECT");
    EXPECT_EQ(text->outline().distance, 3);
    auto* button = copy.transform().Find("Shop/Content/Item")->gameObject().GetComponent<Button>();
    EXPECT_EQ(button->onClick().size(), 2u);
    auto* scroll = copy.transform().Find("Shop")->gameObject().GetComponent<ScrollRect>();
    // Addresses are compared because the names match in both trees. The copied link must lead into
    // the copy; if it still led to the prefab, scrolling the copy would move the template's
    // content.
    EXPECT_EQ(&scroll->content()->gameObject(),
              &copy.transform().Find("Shop/Content")->gameObject());
    auto* canvas = copy.GetComponent<Canvas>();
    EXPECT_TRUE(canvas->IsActiveAndEnabled());
    EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5f)
        << "720 high on a 1280x720 screen, matching the height";
}

TEST_F(UiComponentsTest, BadFieldsAreContentErrors) {
    // Wraps one component in a lone object, so the component sits at index 0, which the JSON path
    // checked below relies on.
    auto node = [](const std::string& component) {
        return R"({ "name": "A", "components": [ )" + component + R"( ] })";
    };
    // The cases cover values out of range (match 1.5, fillAmount 2), lists that are too short,
    // unknown keys such as "size" and "soft", unknown enum names, and assets or links that do not
    // resolve. An unknown key has to be an error, since a misspelt field would otherwise quietly
    // keep its default.
    const std::string bad[] = {
        node(R"({ "type": "Canvas", "referenceResolution": [0, 720] })"),
        node(R"({ "type": "Canvas", "match": 1.5 })"),
        node(R"({ "type": "RectTransform", "anchorMin": [0] })"),
        node(R"({ "type": "RectTransform", "size": [1, 1] })"),
        node(R"({ "type": "Image", "fillMethod": "Radial90" })"),
        node(R"({ "type": "Image", "fillAmount": 2 })"),
        node(R"({ "type": "Image", "fillMethod": "Horizontal", "fillOrigin": "Top" })"),
        node(R"({ "type": "Image", "sprite": "Textures/none" })"),
        node(R"({ "type": "RawImage", "uvRect": [0, 0, 1] })"),
        node(R"({ "type": "Text", "fontSize": 0 })"),
        node(R"({ "type": "Text", "alignment": "Middle" })"),
        node(R"({ "type": "Text", "outline": { "width": 2 } })"),
        node(R"({ "type": "Button", "onClick": "" })"),
        node(R"({ "type": "Button", "onClick": 5 })"),
        node(R"({ "type": "Button", "pressedScale": 0 })"),
        node(R"({ "type": "ScrollRect", "decelerationRate": 2 })"),
        node(R"({ "type": "ScrollRect", "movementType": "Bouncy" })"),
        node(R"({ "type": "ScrollRect", "content": "Missing" })"),
        node(R"({ "type": "ScrollRect", "content": "." })"),
        node(R"({ "type": "RectMask2D", "soft": true })"),
    };
    // The JSON is printed on failure because the line number alone would not tell which case it
    // was.
    for (const std::string& text : bad) EXPECT_THROW(Load(text), ContentError) << text;
    // EXPECT_THROW discards the exception, so the text is loaded again to look inside it. This
    // block would pass if nothing were thrown, but the same component is in the list above and
    // would fail there.
    try {
        Load(node(R"({ "type": "ScrollRect", "content": "Missing" })"));
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "/components/0/content");
        EXPECT_NE(e.problem().find("Missing"), std::string::npos);
    }
}

}  // namespace
}  // namespace pb
