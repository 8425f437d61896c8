#pragma once
// The scene's one dialogue box, borrowed by whichever dialogue zone plays. Its panel sits on a
// child object (hidden between dialogues) so the box keeps running while the panel is off. The
// panel is pinned over a point of the world (PlaceAt), kept there on screen every frame.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CanvasGroup;
class Image;
class Text;
enum class TextAnchor;

class DialogueTextBox : public Behaviour {
  public:
    static void Reflect(TypeBuilder<DialogueTextBox>& t);

    Ref<CanvasGroup> TextPanelCanvasGroup;
    Ref<Text> DialogueText;
    std::vector<Ref<Image>> ColorImages;

    virtual void ChangeText(const std::string& newText);
    virtual void ButtonActive(bool) {}
    virtual void ChangeColor(Color backgroundColor, Color textColor);
    virtual void FadeIn(float duration);
    virtual void FadeOut(float duration);
    void ActivateDisplayHUD();
    void DeactivateDisplayHUD();

    void ApplyFont(const std::string& font, int size, TextAnchor alignment);
    // Keeps the panel over this world point (or over `follow` plus the offset when it is set).
    void PlaceAt(Vec3 world, Ref<Transform> follow = {}, Vec3 offset = {});

    [[nodiscard]] bool Shown() const;
    [[nodiscard]] Color BackgroundColor() const { return _backgroundColor; }
    [[nodiscard]] Color TextColor() const { return _textColor; }

    void LateUpdate() override;

  private:
    Color _backgroundColor{0, 0, 0, 1};
    Color _textColor{1, 1, 1, 1};
    std::optional<Vec3> _worldAnchor;
    Ref<Transform> _follow;
    Vec3 _offset{};
};

}  // namespace kep
