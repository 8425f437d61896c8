/*
 * Drives a dialogue panel: its text, colours, fades, visibility and place on screen. ChangeColor
 * stores the colours that the fades later aim for, so it has to run before FadeIn. PlaceAt stores
 * a world anchor that LateUpdate projects to the screen until DeactivateDisplayHUD clears it.
 * References that are not set are skipped, so a box with only some parts still works.
 */
#include "game/dialogue/DialogueTextBox.hpp"

#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/dialogue/Fades.hpp"
#include "render/Camera.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {

void DialogueTextBox::Reflect(TypeBuilder<DialogueTextBox>& t) {
    t.Field("TextPanelCanvasGroup", &DialogueTextBox::TextPanelCanvasGroup);
    t.Field("DialogueText", &DialogueTextBox::DialogueText);
    t.Field("ColorImages", &DialogueTextBox::ColorImages);
    t.Operation("ActivateDisplayHUD", &DialogueTextBox::ActivateDisplayHUD);
    t.Operation("DeactivateDisplayHUD", &DialogueTextBox::DeactivateDisplayHUD);
}

void DialogueTextBox::ChangeText(const std::string& newText) {
    if (Text* text = DialogueText.Get()) text->SetText(newText);
}

void DialogueTextBox::ChangeColor(Color backgroundColor, Color textColor) {
    _backgroundColor = backgroundColor;
    _textColor = textColor;
    for (const Ref<Image>& image : ColorImages)
        if (Image* i = image.Get()) i->color = backgroundColor;
    if (Text* text = DialogueText.Get()) text->color = textColor;
}

// Both fades run on unscaled time, so a dialogue reads the same while the game is paused.
void DialogueTextBox::FadeIn(float duration) {
    // The panel fades to full alpha, while the text fades to the stored _textColor, including
    // whatever alpha that has.
    if (TextPanelCanvasGroup) StartRoutine(Fades::FadeCanvasGroup(TextPanelCanvasGroup, duration, 1.0f, true));
    if (DialogueText)
        StartRoutine(Fades::FadeGraphic(Ref<Graphic>(DialogueText.Get()), duration, _textColor, true));
}

void DialogueTextBox::FadeOut(float duration) {
    if (TextPanelCanvasGroup) StartRoutine(Fades::FadeCanvasGroup(TextPanelCanvasGroup, duration, 0.0f, true));
    if (DialogueText) {
        // Only the alpha goes to zero; keeping the other channels stops the text from shifting in
        // hue as it fades.
        Color clear = _textColor;
        clear.a = 0.0f;
        StartRoutine(Fades::FadeGraphic(Ref<Graphic>(DialogueText.Get()), duration, clear, true));
    }
}

void DialogueTextBox::ActivateDisplayHUD() {
    if (CanvasGroup* panel = TextPanelCanvasGroup.Get()) panel->GetObject().SetActive(true);
}

void DialogueTextBox::DeactivateDisplayHUD() {
    if (CanvasGroup* panel = TextPanelCanvasGroup.Get()) panel->GetObject().SetActive(false);
    // Without an anchor LateUpdate returns at once, so a hidden box no longer tracks the old
    // speaker.
    _worldAnchor.reset();
    _follow.Reset();
}

bool DialogueTextBox::Shown() const {
    const CanvasGroup* panel = TextPanelCanvasGroup.Get();
    // Checks the whole hierarchy, so a panel that is active under an inactive parent does not
    // count as shown.
    return panel && panel->GetObject().ActiveInHierarchy();
}

// An empty font or a size of 0 keeps what the text already has; the alignment is applied
// regardless.
void DialogueTextBox::ApplyFont(const std::string& font, int size, TextAnchor alignment) {
    Text* text = DialogueText.Get();
    if (!text) return;
    if (!font.empty()) text->font = font;
    if (size != 0) text->fontSize = size;
    text->alignment = alignment;
}

void DialogueTextBox::PlaceAt(Vec3 world, Ref<Transform> follow, Vec3 offset) {
    _worldAnchor = world;
    _follow = follow;
    _offset = offset;
    // Positions the panel right away, so it does not spend a frame at its previous place.
    LateUpdate();
}

void DialogueTextBox::LateUpdate() {
    if (!_worldAnchor) return;
    CanvasGroup* panel = TextPanelCanvasGroup.Get();
    RectTransform* rect = panel ? panel->GetObject().GetComponent<RectTransform>() : nullptr;
    const Camera* camera = Camera::Main(GetRuntime());
    const auto* events = GetRuntime().GetService<UIEventSystem>();
    if (!rect || !camera || !events) return;
    // The followed position replaces the stored anchor: a target at (3, 2, 0) with offset (0, 1.5,
    // 0) gives (3, 3.5, 0). If the target disappears, the last anchor stays and the panel holds
    // there.
    if (const Transform* follow = _follow.Get()) _worldAnchor = follow->Position() + _offset;
    const Vec3 screen = camera->WorldToScreenPoint(*_worldAnchor, events->ScreenSize());
    rect->SetScreenPosition(screen.xy());
}

}  // namespace kep
