// The game's look as a player meets it: a new game from the start screen, walked through the input
// source, drawn by the headless renderer at phone size and read back.
#include <cmath>
#include <string>

#include "ShippedGameFixture.hpp"
#include "render/FrameRenderer.hpp"
#include "render/Glyphs.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "render/SpriteRenderer.hpp"

namespace kep {
namespace {

class LookScenario : public ShippedGameFixture {
  protected:
    LookScenario() : ShippedGameFixture("kep-look-scenario") {}

    void Draw() {
        frame.showOverlayLegend = false;
        frame.Render(*rt);
    }
    SpriteRenderer* Drawn(const std::string& icon) {
        for (SpriteRenderer* s : rt->FindObjectsOfType<SpriteRenderer>())
            if (s->icon == icon) return s;
        return nullptr;
    }
    Vec2 Screen(Vec2 world) { return frame.LastView().WorldToScreen(world); }
    static bool Near(SoftwareTarget::Pixel p, Color c, int tolerance) {
        auto ch = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
               std::abs(p.b - ch(c.b)) <= tolerance;
    }

    SoftwareTarget target{1280, 720};
    SdlPainter painter{target.Renderer()};
    FrameRenderer frame{painter};
};

TEST_F(LookScenario, ThePlayerFacesTheWayItWalksAndPickupsShowTheirIcons) {
    ASSERT_TRUE(target.Ok()) << target.Error();
    Click("Menu/NewGameButton");
    for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != "Level1"; ++i) Run(1);
    ASSERT_EQ(rt->Scenes().ActiveSceneName(), "Level1");
    Run(40);

    // The head and the nose are the light parts; more of them lie ahead of the body than behind.
    for (float walk : {1.0f, -1.0f}) {
        SCOPED_TRACE(walk > 0 ? "walking east" : "walking west");
        rt->Input().SetAxis("Horizontal", walk);
        Run(12);
        rt->Input().SetAxis("Horizontal", 0);
        Run(2);
        Draw();
        SpriteRenderer* player = Drawn("player");
        ASSERT_NE(player, nullptr);
        const Vec2 centre = Screen(player->GetTransform().Position().xy());
        const Color light = GlyphColor(GlyphTone::Light, player->FinalColor());
        const int reach = static_cast<int>(frame.LastView().PixelsPerUnit() * player->size.x * 0.5f);
        int ahead = 0;
        int behind = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                if (dx == 0 ||
                    !Near(target.At(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy), light,
                          6))
                    continue;
                ((dx > 0) == (walk > 0) ? ahead : behind) += 1;
            }
        EXPECT_GT(ahead, behind + 20) << ahead << " ahead, " << behind << " behind";
    }

    // A battery on the floor: its metal cap on top, where the old lettered square was plain colour.
    SpriteRenderer* battery = Drawn("battery");
    ASSERT_NE(battery, nullptr);
    const Vec2 cap = Screen(battery->GetTransform().Position().xy() + Vec2{0.0f, 0.38f * battery->size.y});
    EXPECT_TRUE(Near(target.At(static_cast<int>(cap.x), static_cast<int>(cap.y)),
                     GlyphColor(GlyphTone::Metal, {}), 8));
}

}  // namespace
}  // namespace kep
