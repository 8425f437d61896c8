// Photo spots, the photo count with its saver, and the photo notice.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/character/Character.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "game/achievements/AchievementTestSupport.hpp"
#include "game/achievements/AchievementTracker.hpp"
#include "game/flow/CameraActivatedZone.hpp"
#include "game/flow/KepPhotoCapturedDisplayUI.hpp"
#include "game/flow/PhotoClickManager.hpp"
#include "game/flow/PhotoClickSaveLoadSettings.hpp"
#include "game/items/InventoryKep.hpp"
#include "physics/Collider2D.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

// Builds a small scene in code (a camera item, a "Photographer" record with a goal of 5, the photo
// counter with its saver, a player and a four-slot inventory) and drives photo spots through it. A
// button press on a spot runs its CameraAction, which announces the photo, and the count and the
// record's progress then rise together. The tests share the counter, the saver and the inventory
// through the fixture's pointers. A spot is identified by its object's name, so spots that must
// count apart need different names.
class PhotoCaptureTest : public test::AchievementFixture {
  protected:
    PhotoCaptureTest() {
        // The stream is a temporary, so the file is closed and on disk when this statement ends.
        // "Consumable" is true on purpose: it gives the later check that a photo leaves the camera
        // in the inventory something to prove.
        std::ofstream(Dir() / "content" / "items" / "Camera.json")
            << R"({ "type": "CameraItem", "ItemID": "Camera", "Usable": true, "Consumable": true })";
        manager = &MakeManager({Record("Photographer", 5)});
        SceneObject& p = rt.CreateObject("Photos");
        photos = &p.AddComponent<PhotoClickManager>();
        saver = &p.AddComponent<PhotoClickSaveLoadSettings>();
        rt.CreateObject("Tracker").AddComponent<AchievementTracker>();
        player = &rt.CreateObject("Player");
        player->AddComponent<Character>().CharacterType = CharacterTypes::Player;
        player->AddComponent<CharacterButtonActivation>();
        player->AddComponent<CharacterInventory>();
        SceneObject& inv = rt.CreateObject("MainInventory");
        // The object is off while its slot count is set, so the inventory first becomes active
        // with its 4 slots already chosen.
        inv.SetActive(false);
        main = &inv.AddComponent<InventoryKep>();
        main->NumberOfSlots = 4;
        inv.SetActive(true);
        Run(0.05f);
    }
    // Makes a spot with the player already standing in it. Entry is called directly, so no
    // collider has to overlap, and a test can press the button at once.
    CameraActivatedZone& MakeSpot(const std::string& name) {
        SceneObject& o = rt.CreateObject(name);
        auto& zone = o.AddComponent<CameraActivatedZone>();
        zone.CameraID = "Camera";
        // The lambda refers to the component itself and not to the local name, so it stays valid
        // after this function returns, for as long as the component lives.
        zone.CameraAction.Add([&zone] { zone.AnnouncePhoto(); });
        zone.OnActivation.Add([this] { ++activations; });
        Run(0.02f);
        zone.TriggerEnter(*player);
        return zone;
    }
    // Looks the record up afresh at each call and relies on the constructor having made it, as the
    // result is not checked for null.
    int Progress() { return manager->GetAchievementFromMainList("Photographer")->currentProgress; }

    KepAchievementManager* manager = nullptr;
    PhotoClickManager* photos = nullptr;
    PhotoClickSaveLoadSettings* saver = nullptr;
    SceneObject* player = nullptr;
    InventoryKep* main = nullptr;
    int activations = 0;
};

TEST_F(PhotoCaptureTest, ASpotNeedsTheCameraAndCountsOnce) {
    CameraActivatedZone& spot = MakeSpot("SpotA");
    spot.TriggerButtonAction();
    EXPECT_EQ(photos->photosCaptured, 0) << "no camera";
    EXPECT_EQ(spot.Prompt().errorCount, 1);

    main->AddItem(*ItemOf("Camera"), 1);
    spot.TriggerButtonAction();
    EXPECT_EQ(photos->photosCaptured, 1);
    EXPECT_EQ(Progress(), 1);
    EXPECT_EQ(main->QuantityOf("Camera"), 1) << "the camera is not used up";
    EXPECT_EQ(activations, 1);

    // The camera is still held, so this refusal comes from the spot having been photographed
    // already, and the error count goes from 1 to 2.
    spot.TriggerButtonAction();
    EXPECT_EQ(photos->photosCaptured, 1) << "the same spot again";
    EXPECT_EQ(spot.Prompt().errorCount, 2);

    CameraActivatedZone& free = MakeSpot("SpotB");
    free.RequiresCamera = false;
    free.AllowRepeatPhotos = true;
    // With the camera gone, the next two presses can only succeed through the two flags: 1 photo
    // from before plus 2 gives 3.
    main->EmptyInventory();
    free.TriggerButtonAction();
    free.TriggerButtonAction();
    EXPECT_EQ(photos->photosCaptured, 3) << "no camera needed, repeats allowed";
    EXPECT_EQ(Progress(), 3);
}

TEST_F(PhotoCaptureTest, AOneUseSpotActivatesOnceAndStillCounts) {
    main->AddItem(*ItemOf("Camera"), 1);
    CameraActivatedZone& spot = MakeSpot("Spot");
    spot.UnlimitedActivations = false;
    spot.MaxNumberOfActivations = 1;
    // MakeSpot has already run the zone, so the remaining uses are set by hand along with the
    // maximum.
    spot.NumberOfActivationsLeft = 1;
    spot.DisableAfterUse = true;
    spot.TriggerButtonAction();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(spot.NumberOfActivations(), 1);
    EXPECT_EQ(photos->photosCaptured, 1);
    EXPECT_FALSE(spot.Activable);
}

TEST_F(PhotoCaptureTest, TheCountAndSpotsAreSavedLoadedAndReset) {
    main->AddItem(*ItemOf("Camera"), 1);
    MakeSpot("Spot").TriggerButtonAction();
    kep::GameEvent::Trigger("Save");
    // Both live values are wiped between saving and loading, so the checks can pass only if Load
    // brings them back.
    photos->photosCaptured = 0;
    photos->photographedSpots.clear();
    kep::GameEvent::Trigger("Load");
    EXPECT_EQ(photos->photosCaptured, 1);
    EXPECT_TRUE(photos->WasPhotographed("Spot"));
    kep::GameEvent::Trigger("Reset");
    EXPECT_EQ(photos->photosCaptured, 0);
    EXPECT_FALSE(photos->WasPhotographed("Spot"));

    // A negative count becomes 0, the empty name and the second "A" are dropped, and the remaining
    // names keep their order.
    EXPECT_EQ(CheckedPhotoCaptureSettings({-3, {"A", "", "A", "B"}}), (PhotoCaptureSettings{0, {"A", "B"}}));
}

TEST_F(PhotoCaptureTest, EveryPhotoShowsItsNoticeForItsWholeTime) {
    SceneObject& o = rt.CreateObject("Notice");
    o.AddComponent<RectTransform>();
    auto& notice = o.AddComponent<KepPhotoCapturedDisplayUI>();
    SceneObject& t = rt.CreateObject("Text", &o);
    notice.photoCaptureText = t.AddComponent<Text>();
    t.SetActive(false);
    Run(0.05f);
    kep::GameEvent::Trigger("PhotoCaptured");
    EXPECT_TRUE(notice.NoticeShown()) << "the first photo too";
    EXPECT_EQ(notice.photoCaptureText->text, "Photo Captured 1/5");
    Run(0.6f);
    // The event itself adds one photo, so 5 becomes 6, and the text shows it uncapped beyond the
    // goal of 5.
    photos->photosCaptured = 5;
    kep::GameEvent::Trigger("PhotoCaptured");
    EXPECT_EQ(notice.photoCaptureText->text, "Photo Captured 6/5");
    // Now 1.2 seconds have passed since the first photo but only 0.6 since the second. The 0.5
    // seconds that follow make it 1.1 since the second, when the notice must be gone.
    Run(0.6f);
    EXPECT_TRUE(notice.NoticeShown()) << "the first notice's end does not hide the second";
    Run(0.5f);
    EXPECT_FALSE(notice.NoticeShown());
    // An event with another name must not bring the notice back, even when it carries a number.
    EventManager::OnEventTriggerByNameAndInt("Other", 3);
    EXPECT_FALSE(notice.NoticeShown());
}

}  // namespace
}  // namespace kep
