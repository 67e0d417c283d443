/*
 * Fills and shows a panel whose rows are copies of one template. Present does the main work: it
 * grows the pool of copies when needed, lays out the first `count` of them, sizes the content and
 * switches between the list and the empty text. The caller then fills the copies through rows().
 * ScrollTo relies on the layout and the top position that Present leaves behind.
 */
#include "engine/platform/GamesScreen.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"

namespace pb {

namespace {
constexpr std::string_view kPanel = "Panel";
constexpr std::string_view kTitle = "Panel/Title";
constexpr std::string_view kScroll = "Panel/Scroll";
constexpr std::string_view kContent = "Panel/Scroll/Content";
constexpr std::string_view kRow = "Panel/Scroll/Content/Row";
constexpr std::string_view kEmpty = "Panel/Empty";
}  // namespace

const std::vector<std::string_view>& GamesScreen::RequiredParts() {
    static const std::vector<std::string_view> parts{kPanel, kTitle, kScroll,        kContent,
                                                     kRow,   kEmpty, "Panel/BtnBack"};
    return parts;
}

GameObject* GamesScreen::Part(std::string_view path) const {
    Transform* t = transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

RectTransform* GamesScreen::Content() const {
    GameObject* content = Part(kContent);
    return content ? content->GetComponent<RectTransform>() : nullptr;
}

Text* GamesScreen::EmptyText() const {
    GameObject* empty = Part(kEmpty);
    return empty ? empty->GetComponentInChildren<Text>(true) : nullptr;
}

bool GamesScreen::isShown() const {
    GameObject* panel = Part(kPanel);
    return panel && panel->activeInHierarchy();
}

void GamesScreen::Hide() {
    if (GameObject* panel = Part(kPanel)) panel->SetActive(false);
}

void GamesScreen::ShowWaiting(std::string_view title) {
    Present(title, 0, "");
    ClearExtras();
    // Set last, because Present clears the flag.
    waiting_ = true;
}

// The handler captures this, so it is registered only while the component is enabled and OnDisable
// takes it out again.
void GamesScreen::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    handlerId_ = registry.Register(
        BackHandler(), [this] { Hide(); }, &gameObject());
}

void GamesScreen::OnDisable() {
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        registry->Unregister(handlerId_);
    handlerId_ = 0;
}

void GamesScreen::SetText(GameObject& row, std::string_view part, std::string_view text) {
    if (Transform* t = row.transform().Find(part))
        if (Text* label = t->gameObject().GetComponent<Text>()) label->SetText(text);
}

void GamesScreen::Present(std::string_view title, int count, std::string_view empty) {
    GameObject* panel = Part(kPanel);
    GameObject* rowTemplate = Part(kRow);
    RectTransform* content = Content();
    if (!panel || !rowTemplate || !content) return;
    waiting_ = false;
    if (GameObject* t = Part(kTitle))
        if (Text* text = t->GetComponent<Text>()) text->SetText(title);

    // A negative count would put the end of the range copied into used_ before its start.
    count = std::max(count, 0);
    rowTemplate->SetActive(false);
    // The pool never shrinks: after 5 rows, a call with 3 hides the last two copies, and a later
    // call with 4 creates none.
    while (static_cast<int>(pool_.size()) < count) {
        GameObject& copy = scene()->Instantiate(*rowTemplate, &content->transform());
        copy.SetName("Row " + std::to_string(pool_.size() + 1));
        pool_.push_back(&copy);
    }
    used_.assign(pool_.begin(), pool_.begin() + count);
    for (size_t i = 0; i < pool_.size(); ++i) pool_[i]->SetActive(static_cast<int>(i) < count);

    const RectTransform* templateRect = rowTemplate->GetComponent<RectTransform>();
    const float h = templateRect ? templateRect->sizeDelta().y : 100;
    // Rows run downwards, so y is negative: with a height of 100 and a gap of 8 they lie at 0,
    // -108 and -216.
    for (int i = 0; i < count; ++i)
        if (auto* rect = used_[i]->GetComponent<RectTransform>())
            rect->SetAnchoredPosition(
                {rect->anchoredPosition().x, -static_cast<float>(i) * (h + rowGap)});
    // No gap follows the last row: three such rows take 3 * 108 - 8 = 316.
    const float height = count > 0 ? count * (h + rowGap) - rowGap : 0;
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
    content->SetAnchoredPosition({content->anchoredPosition().x, 0});
    if (GameObject* scroll = Part(kScroll)) {
        // Movement left from an earlier scroll could carry the list away from the top again.
        if (auto* view = scroll->GetComponent<ScrollRect>()) view->StopMovement();
        scroll->SetActive(count > 0);
    }
    if (GameObject* e = Part(kEmpty)) {
        if (Text* text = EmptyText()) text->SetText(empty);
        e->SetActive(count == 0);
    }
    panel->SetActive(true);
}

void GamesScreen::ScrollTo(int index) {
    GameObject* rowTemplate = Part(kRow);
    GameObject* scroll = Part(kScroll);
    RectTransform* content = Content();
    if (!rowTemplate || !scroll || !content || index < 0) return;
    const RectTransform* templateRect = rowTemplate->GetComponent<RectTransform>();
    const auto* viewRect = scroll->GetComponent<RectTransform>();
    if (!templateRect || !viewRect) return;
    const float h = templateRect->sizeDelta().y;
    const float view = viewRect->rect().height;
    const float total = content->rect().height;
    const float top = static_cast<float>(index) * (h + rowGap);
    // A row that fits in the first view needs no scrolling. The position is left as it is, so this
    // counts on the list being at the top, as after Present.
    if (top + h <= view) return;
    // The row in the middle of the view, as far as the list reaches.
    float y = std::clamp(top - (view - h) / 2, 0.0f, std::max(0.0f, total - view));
    // With 20 rows of 100, a gap of 8 and a view of 400, the total is 2152: row 10 gives 1080 -
    // 150 = 930, while row 19 would give 1902 and is held at 1752.
    content->SetAnchoredPosition({content->anchoredPosition().x, y});
}

}  // namespace pb
