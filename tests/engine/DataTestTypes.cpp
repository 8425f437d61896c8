/*
 * Describes the test types to the type registry and gives tests a throwaway content folder.
 * RegisterDataTestTypes enters each type under a string name, and the Reflect functions tie string
 * keys to members, which is how scene JSON such as "type": "Recorder" with an "onFire" list
 * reaches them. A test registers the types before it loads content that names them, writes its
 * files through TempContent and passes Dir() to the loader.
 */
#include "DataTestTypes.hpp"

#include <unistd.h>

#include <fstream>

namespace kep::datatest {

void PatrolPoint::Reflect(TypeBuilder<PatrolPoint>& t) {
    t.Field("position", &PatrolPoint::position);
    t.Field("wait", &PatrolPoint::wait);
    t.Field("marker", &PatrolPoint::marker);
}

void BrainState::Reflect(TypeBuilder<BrainState>& t) {
    t.Field("name", &BrainState::name);
    t.Field("points", &BrainState::points);
}

void TestItem::Reflect(TypeBuilder<TestItem>& t) {
    t.Field("itemName", &TestItem::itemName);
    t.Field("weight", &TestItem::weight);
    t.Field("upgrade", &TestItem::upgrade);
}

void TestBundle::Reflect(TypeBuilder<TestBundle>& t) {
    t.Field("items", &TestBundle::items);
    t.Field("dropPrefab", &TestBundle::dropPrefab);
}

// pings has no entry here: it is a run-time counter raised by Ping, not part of the registered
// data.
void Sensor::Reflect(TypeBuilder<Sensor>& t) {
    t.Field("radius", &Sensor::radius);
    t.Field("mask", &Sensor::mask);
    t.Operation("Ping", &Sensor::Ping);
}

void Eye::Reflect(TypeBuilder<Eye>& t) {
    t.Base<Sensor>();
    t.Field("angle", &Eye::angle);
    t.Field("tint", &Eye::tint);
}

void Recorder::Reflect(TypeBuilder<Recorder>& t) {
    t.Field("flag", &Recorder::flag);
    t.Field("count", &Recorder::count);
    t.Field("speed", &Recorder::speed);
    t.Field("precise", &Recorder::precise);
    t.Field("label", &Recorder::label);
    t.Field("mood", &Recorder::mood);
    t.Field("v2", &Recorder::v2);
    t.Field("v3", &Recorder::v3);
    t.Field("color", &Recorder::color);
    t.Field("mask", &Recorder::mask);
    t.Field("numbers", &Recorder::numbers);
    t.Field("switches", &Recorder::switches);
    t.Field("limit", &Recorder::limit);
    t.Field("scores", &Recorder::scores);
    t.Field("target", &Recorder::target);
    t.Field("targetTransform", &Recorder::targetTransform);
    t.Field("sensor", &Recorder::sensor);
    t.Field("any", &Recorder::any);
    t.Field("targets", &Recorder::targets);
    t.Field("states", &Recorder::states);
    t.Field("onFire", &Recorder::onFire);
    t.Field("item", &Recorder::item);
    t.Field("drop", &Recorder::drop);
    t.Operation("Reset", &Recorder::Reset);
    // Trigger invokes onFire, and Raises says so by the field's registered key, so this string has
    // to stay equal to the key given to Recorder::onFire above.
    t.Operation("Trigger", &Recorder::Trigger).Raises({"onFire"});
    t.Operation("SetFlag", &Recorder::SetFlag);
    t.Operation("SetCount", &Recorder::SetCount);
    t.Operation("SetSpeed", &Recorder::SetSpeed);
    t.Operation("Say", &Recorder::Say);
    t.Operation("Total", &Recorder::Total);
}

void RegisterDataTestTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    RegisterEngineTypes(r);
    r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Alert", Mood::Alert}, {"Panic", Mood::Panic}});
    r.Struct<PatrolPoint>("PatrolPoint");
    r.Struct<BrainState>("BrainState");
    r.Register<TestItem>("TestItem");
    r.Register<TestBundle>("TestBundle");
    r.Register<Sensor>("Sensor");
    r.Register<Eye>("Eye");
    r.Register<Recorder>("Recorder");
}

TempContent::TempContent() {
    static int counter = 0;
    // The process id keeps parallel test processes apart and the counter keeps folders within one
    // process apart: the second folder of process 4242 is kep-data-4242-1/content.
    _dir = std::filesystem::temp_directory_path() /
           ("kep-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)) / "content";
    // Process ids are reused, so a crashed run may have left this folder behind. The parent is
    // removed because it carries the unique name.
    std::filesystem::remove_all(_dir.parent_path());
    std::filesystem::create_directories(_dir);
}

TempContent::~TempContent() {
    // The error_code overload reports failure without a filesystem_error, which would end the
    // process if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(_dir.parent_path(), ec);
}

void TempContent::Write(const std::string& relative, const std::string& text) const {
    // `relative` must not begin with a slash, or operator/ would drop _dir from the result.
    const std::filesystem::path file = _dir / relative;
    // ofstream does not create folders, so "scenes/Loop.json" needs "scenes" made first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace kep::datatest
