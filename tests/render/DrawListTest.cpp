/*
 * Tests how a scene's renderers become a sorted list of draw commands. Each test sets up renderers
 * in a Runtime, builds the list and reads the commands back in drawing order, the first being
 * drawn furthest back. Most sorting tests tell squares apart by a number stored in their red
 * channel. No tick is needed, as building the list reads the scene as it stands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "render/DrawList.hpp"
#include "render/MeshRenderer.hpp"
#include "render/SortingGroup.hpp"
#include "render/SortingLayers.hpp"
#include "render/SpriteRenderer.hpp"

namespace kep::test {
namespace {

class DrawListTest : public ::testing::Test {
  protected:
    Runtime rt;
    DrawList list;

    // A square whose red channel identifies it in the sorted list.
    SpriteRenderer& Square(const std::string& name, std::string layer, int order, float id) {
        auto& r = rt.CreateObject(name).AddComponent<SpriteRenderer>();
        r.sortingLayerName = std::move(layer);
        r.sortingOrder = order;
        r.color = {id, 0, 0, 1};
        return r;
    }
    // Rebuilds the list on each call, so a test can change the scene and ask again. The numbers
    // are compared exactly, so a square's colour must reach its command unaltered.
    std::vector<float> Ids() {
        BuildDrawList(rt, list);
        std::vector<float> out;
        for (const DrawCommand& c : list.Commands()) out.push_back(c.color.r);
        return out;
    }
};

TEST_F(DrawListTest, SortsByLayerThenOrderThenSceneOrder) {
    Square("a", "Foreground", 0, 0.1f);
    Square("b", "Default", 5, 0.2f);
    Square("c", "Default", -3, 0.3f);
    Square("d", "Background", 100, 0.4f);
    Square("e", "Default", 5, 0.5f);  // same key as b: after it, by scene order
    // The layer outranks the order: d comes first in spite of its order of 100. Within Default
    // come c at -3, then b and e at 5, and a in Foreground is last.
    EXPECT_EQ(Ids(), (std::vector<float>{0.4f, 0.3f, 0.2f, 0.5f, 0.1f}));
}

TEST_F(DrawListTest, ASortingGroupSortsItsRenderersAsOneUnit) {
    // A character (body over its shadow) grouped above a crate; each part's own key would
    // interleave them with the crate.
    SpriteRenderer& shadow = Square("shadow", "Background", 0, 0.1f);
    Square("crate", "Objects", 0, 0.2f);
    SpriteRenderer& body = Square("body", "Foreground", 0, 0.3f);
    // The group sits on the shadow's object, and the body joins it by becoming a child below. The
    // unit takes its place by the group's layer, Characters, after the crate's Objects; inside it
    // the parts still sort by their own layers, shadow before body.
    auto& group = shadow.GetObject().AddComponent<SortingGroup>();
    group.sortingLayerName = "Characters";
    body.GetObject().SetParent(&shadow.GetObject());
    EXPECT_EQ(Ids(), (std::vector<float>{0.2f, 0.1f, 0.3f}));
    // Without the group each part sorts alone, and the crate falls between shadow and body.
    group.SetEnabled(false);
    EXPECT_EQ(Ids(), (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(DrawListTest, DisabledRenderersAndInactiveObjectsDrawNothing) {
    Square("shown", "Default", 0, 0.1f);
    Square("off", "Default", 0, 0.2f).SetEnabled(false);
    SpriteRenderer& hidden = Square("hidden", "Default", 0, 0.3f);
    hidden.GetObject().SetActive(false);
    SceneObject& parent = rt.CreateObject("parent");
    Square("child", "Default", 0, 0.4f).GetObject().SetParent(&parent);
    // The child is hidden through its parent; its own object and renderer are left on.
    parent.SetActive(false);
    EXPECT_EQ(Ids(), (std::vector<float>{0.1f}));
}

TEST_F(DrawListTest, UnknownSortingLayerDrawsInDefault) {
    Square("fg", "Foreground", 0, 0.1f);
    // The misspelt layer is deliberate. The square falls back to Default but keeps its order of 1,
    // so it comes after "def" and before the real Foreground.
    Square("typo", "Forground", 1, 0.2f);
    Square("def", "Default", 0, 0.3f);
    EXPECT_EQ(Ids(), (std::vector<float>{0.3f, 0.2f, 0.1f}));
    EXPECT_EQ(SortingLayers::SortIndex("Forground"), SortingLayers::IndexOf("Default"));
}

// What one renderer emits keeps its own order under the sort (a disc's fill, rim, then facing mark).
TEST_F(DrawListTest, ShapesOfOneRendererStayInOrder) {
    SpriteRenderer& r = Square("disc", "Default", 0, 0.5f);
    r.shape = SpriteShape::Disc;
    Square("front", "Default", 1, 0.9f);
    BuildDrawList(rt, list);
    // The disc emits three commands and the square one. The square's higher order puts it at index
    // 3.
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.Commands()[0].kind, DrawKind::Circle);
    EXPECT_EQ(list.Commands()[1].kind, DrawKind::Ring);
    EXPECT_EQ(list.Commands()[2].kind, DrawKind::Polygon);
    EXPECT_FLOAT_EQ(list.Commands()[3].color.r, 0.9f);
}

TEST_F(DrawListTest, MaterialTintsAndInstanceIsPerRenderer) {
    auto shared = std::make_shared<Material>();
    shared->color = {0.5f, 1.0f, 1.0f, 1.0f};
    SpriteRenderer& a = Square("a", "Default", 0, 1.0f);
    SpriteRenderer& b = Square("b", "Default", 1, 1.0f);
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    EXPECT_FLOAT_EQ(a.FinalColor().r, 0.5f);
    // Asking for the material to change it gives this renderer its own instance, so b goes on
    // using the shared one.
    a.GetMaterial().color = {0.25f, 1.0f, 1.0f, 1.0f};
    EXPECT_FLOAT_EQ(a.FinalColor().r, 0.25f);
    EXPECT_FLOAT_EQ(b.FinalColor().r, 0.5f) << "the instance must not change the shared material";
    // Clearing the shared material drops the instance as well: the plain colour of 1.0 returns,
    // not 0.25.
    a.SetSharedMaterial(nullptr);
    EXPECT_FLOAT_EQ(a.FinalColor().r, 1.0f);
}

TEST_F(DrawListTest, DiscFacingMarkFollowsTheObjectsTurnAndMirror) {
    SpriteRenderer& r = Square("guard", "Default", 0, 0.5f);
    r.shape = SpriteShape::Disc;
    Transform& t = r.GetTransform();
    // Rebuilds the list and returns the tip of the facing mark, which is the first point of the
    // disc's third command.
    auto tip = [&] {
        BuildDrawList(rt, list);
        return list.Points(list.Commands()[2])[0];
    };
    const struct {
        float degrees;
        Vec3 scale;
        Vec2 expected;
    } cases[] = {{0, {1, 1, 1}, {0.475f, 0}}, {90, {1, 1, 1}, {0, 0.475f}}, {0, {-1, 1, 1}, {-0.475f, 0}}};
    for (const auto& c : cases) {
        t.SetRotation(c.degrees);
        t.SetLocalScale(c.scale);
        const Vec2 p = tip();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.degrees;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.degrees;
    }
}

TEST_F(DrawListTest, MeshVerticesGoThroughTheTransform) {
    auto& mesh = rt.CreateObject("cone").AddComponent<MeshRenderer>();
    mesh.GetTransform().SetPosition({10, 0, 0});
    mesh.GetTransform().SetRotation(90);
    mesh.SetVertices({{0, 0}, {2, -1}, {2, 1}});
    BuildDrawList(rt, list);
    ASSERT_EQ(list.Size(), 1u);
    const auto points = list.Points(list.Commands()[0]);
    ASSERT_EQ(points.size(), 3u);
    // The vertex (2, -1) turned by 90 degrees becomes (1, 2), and the position adds 10 to x.
    EXPECT_NEAR(points[1].x, 11.0f, 1e-4f);
    EXPECT_NEAR(points[1].y, 2.0f, 1e-4f);
    // Two points enclose no area, so the renderer emits no command at all.
    mesh.SetVertices({{0, 0}, {1, 1}});  // not a polygon
    BuildDrawList(rt, list);
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace kep::test
