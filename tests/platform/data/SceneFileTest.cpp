// Scene and template files: every mistake is reported with file, object path and field; templates build
// copies whose references point inside each copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/StateDump.h"
#include "platform/data/Template.h"
#include "platform/ui/Button.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// The smallest component with a field. It gives typed references such as Ref<SfPiece> something to
// find on an object, and its default Power of 1 shows when no file or override has set the value.
class SfPiece : public Component {
  public:
    int Power = 1;
    template <class V>
    void Fields(V& v) {
        // The string is the key used in scene and template JSON and in the dump. Renaming it
        // breaks the JSON texts below, whatever the member is called.
        v("Power", Power);
    }
};
MUMBO_COMPONENT(SfPiece);

// Carries one field of each kind these tests need: float, whole number, reference to an object,
// reference to a component, list of references, and template. The defaults matter, because the
// dump test compares against them for fields its template leaves out.
class SfLauncher : public Component {
  public:
    float Speed = 1;
    int Direction = 1;
    Ref<SceneObject> Muzzle;
    Ref<SfPiece> Piece;
    std::vector<Ref<SceneObject>> Extra;
    Template Spawn;
    // Left out of Fields on purpose: it records what a copy saw at run time, so it must not appear
    // in the dump, whose exact set of fields is compared below.
    bool sawMuzzleAtAwake = false;

    // Awake is the moment under test. If references were filled after it, Muzzle would still be
    // null here and the flag would stay false, even though the finished copy looks right.
    void Awake() override { sawMuzzleAtAwake = Muzzle != nullptr; }

    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("Direction", Direction);
        v("Muzzle", Muzzle);
        v("Piece", Piece);
        v("Extra", Extra);
        v("Spawn", Spawn);
        // A private member is listed like a public one, so the dump writes it under this key with
        // its underscore.
        v("_shots", _shots);
    }

  private:
    int _shots = 0;
};
MUMBO_COMPONENT(SfLauncher);

// Aims a rig at objects of its own copy: references inside structs in a list.
struct SfAim {
    Ref<SceneObject> at;
    float weight = 1;
    template <class V>
    void Fields(V& v) {
        v("at", at);
        v("weight", weight);
    }
};

// Serves two tests: its list of structs shows that references are followed below the top level of
// a component, and its Flip method is something a button can be bound to by name. The counter is
// not in Fields, so it belongs to the running object and not to its saved form.
class SfRig : public Component {
  public:
    std::vector<SfAim> aims;
    int flips = 0;
    void Flip() { ++flips; }
    template <class V>
    void Fields(V& v) {
        v("aims", aims);
    }
    template <class V>
    static void Methods(V& v) {
        // Makes the method reachable by its name in JSON. The Panel template below binds its
        // button with "method": "Flip", so the two strings must agree.
        v("Flip", &SfRig::Flip);
    }
};
MUMBO_COMPONENT(SfRig);

// The template most tests start from. Paths in it begin with the root's own name, and the same
// path "Launcher/Muzzle" serves both an object reference and a component reference, which picks
// the SfPiece on that object. Position [4, 5], scale 2 and Speed 3 differ from the defaults, so a
// test can tell a value taken from the template from one that was left alone.
const char* kLauncher = R"({
  "name": "Launcher", "position": [4, 5], "scale": 2,
  "components": [{"type": "SfLauncher", "fields": {"Speed": 3, "Muzzle": "Launcher/Muzzle", "Piece": "Launcher/Muzzle"}}],
  "children": [{"name": "Muzzle", "position": [1, 0], "components": [{"type": "SfPiece"}]}]
})";

class SceneFiles : public ::testing::Test {
  protected:
    // The asset folder is set first because templates are looked up below it. The cache is cleared
    // because a loaded template is kept, and one left from an earlier test would otherwise stand
    // in for the file written here.
    void SetUp() override {
        AssetFolder::Set(folder.Path());
        std::filesystem::create_directories(folder / "templates");
        std::filesystem::create_directories(folder / "scenes");
        Template::ClearCache();
        Write("templates/Launcher.json", kLauncher);
    }
    // Runs while the temporary folder member still exists. Both the cache and the asset folder are
    // shared by the whole process, so they have to be put back for the next test.
    void TearDown() override {
        Template::ClearCache();
        AssetFolder::Set("");
    }
    std::string Write(const std::string& relative, const std::string& text) {
        tests::TempFolder::Write(folder / relative, text);
        return folder / relative;
    }
    // Returns the message of the error that loading raises, or a marker text that no expected
    // message contains, so that a missing error shows up as a readable mismatch. Each call
    // overwrites the same broken.json, which is why expected messages can name that file. An
    // exception other than AssetError passes through and fails the test.
    std::string LoadError(const std::string& sceneText) {
        const std::string path = Write("scenes/broken.json", sceneText);
        try {
            LoadSceneFile(path);
        } catch (const AssetError& e) {
            return e.what();
        }
        return "(no error)";
    }
    // Dereferences the lookup unchecked, so the object passed in must carry an SfLauncher.
    static SfLauncher& LauncherOf(SceneObject& o) { return *o.GetComponent<SfLauncher>(); }

    tests::TempFolder folder;
    // Declared after the folder, so it is destroyed first and its objects are gone before the
    // folder member is.
    World world;
};

// ---- Errors -------------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    const char* scene;
    // Each text has to occur somewhere in the message; their order is not checked.
    std::vector<std::string> mentions;  // besides the file
};

class SceneFileErrors : public SceneFiles, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneFileErrors, NameTheFileTheObjectAndTheField) {
    const std::string message = LoadError(GetParam().scene);
    EXPECT_THAT(message, HasSubstr("scenes/broken.json: "));
    for (const std::string& m : GetParam().mentions) EXPECT_THAT(message, HasSubstr(m));
    // LoadSceneFile yields a blueprint, and objects come into being only when BuildBlueprint is
    // given it. A check that left half a scene behind would show up here.
    EXPECT_TRUE(world.Roots().empty());  // checking builds nothing in the world
}

// Wraps a component's fields in a scene whose launcher sits at Root/Gun, so errors must carry that
// path. The pieces join by literal concatenation, so the argument has to be a string literal and
// not a variable. The closing text ends, in turn, the component, its list, Gun, the children,
// Root, the objects and the scene.
#define ONE_LAUNCHER(fields)                                                                                                \
    R"({"objects": [{"name": "Root", "children": [{"name": "Gun", "components": [{"type": "SfLauncher", "fields": )" fields \
    "}]}]}]}"

// The numbers sit just past a limit or choose which layer refuses them. -2147483649 is one below
// the smallest 32-bit int. 1e39 fits a double but not a float, whose largest value is about
// 3.4e38, so the field refuses it. -1e400 does not even fit a double, so the parser fails before
// any object is known and the message has no path. An object without a name is called by its
// template, as in "Cannon: ", or by its index, as in "Root/children[0]: ".
INSTANTIATE_TEST_SUITE_P(
    SceneFile, SceneFileErrors,
    ::testing::Values(
        ErrorCase{
            "UnknownField", ONE_LAUNCHER(R"({"Sped": 2})"), {"Root/Gun: ", "\"Sped\"", "no such field"}},
        ErrorCase{"WrongType",
                  ONE_LAUNCHER(R"({"Speed": "fast"})"),
                  {"Root/Gun: ", "\"Speed\"", "expected a number"}},
        ErrorCase{
            "WholeNumberExpected", ONE_LAUNCHER(R"({"Direction": 0.5})"), {"Root/Gun: ", "\"Direction\""}},
        ErrorCase{"BadReferencePath",
                  ONE_LAUNCHER(R"({"Muzzle": "Root/Nowhere"})"),
                  {"Root/Gun: ", "no object at path \"Root/Nowhere\""}},
        ErrorCase{"ReferenceLacksTheComponent",
                  ONE_LAUNCHER(R"({"Piece": "Root"})"),
                  {"Root/Gun: ", "\"Root\" lacks the referenced component"}},
        ErrorCase{"BadReferenceInAList",
                  ONE_LAUNCHER(R"({"Extra": ["Root", "Root/Gone"]})"),
                  {"Root/Gun: ", "\"Root/Gone\""}},
        ErrorCase{"UnknownTemplateInAField",
                  ONE_LAUNCHER(R"({"Spawn": "NoSuchThing"})"),
                  {"Root/Gun: ", "\"Spawn\"", "templates/NoSuchThing.json: cannot read"}},
        ErrorCase{"UnknownComponentType",
                  R"({"objects": [{"name": "Root", "components": [{"type": "Launchr"}]}]})",
                  {"Root: ", "components[0].type", "unknown component type \"Launchr\""}},
        ErrorCase{"UnknownObjectKey",
                  R"({"objects": [{"name": "Root", "posiiton": [1, 2]}]})",
                  {"Root: ", "\"posiiton\": no such field"}},
        ErrorCase{"BadPlacement",
                  R"({"objects": [{"name": "Root", "position": [1]}]})",
                  {"Root: ", "\"position\"", "expected [x, y] or [x, y, z]"}},
        ErrorCase{"NamelessChild",
                  R"({"objects": [{"name": "Root", "children": [{"tag": "x"}]}]})",
                  {"Root/children[0]: ", "\"name\""}},
        ErrorCase{"MissingTemplate",
                  R"({"objects": [{"template": "Cannon"}]})",
                  {"Cannon: ", "\"template\"", "templates/Cannon.json"}},
        ErrorCase{"OverrideOfAComponentTheTemplateLacks",
                  R"({"objects": [{"template": "Launcher", "fields": {"SfPiece": {"Power": 2}}}]})",
                  {"Launcher: ", "\"fields.SfPiece\"", "no such component"}},
        ErrorCase{"BadOverrideValue",
                  R"({"objects": [{"template": "Launcher", "fields": {"SfLauncher": {"Speed": true}}}]})",
                  {"Launcher: ", "\"Speed\"", "expected a number"}},
        ErrorCase{"ChildOverrideOfAnObjectTheTemplateLacks",
                  R"({"objects": [{"template": "Launcher", "childFields": {"Barrel": {"SfPiece": {}}}}]})",
                  {"Launcher: ", "\"childFields.Barrel\"", "no object at this path"}},
        ErrorCase{"ChildOverrideOfAComponentTheChildLacks",
                  R"({"objects": [{"template": "Launcher", "childFields": {"Muzzle": {"SfLauncher": {}}}}]})",
                  {"Launcher: ", "\"childFields.Muzzle.SfLauncher\"", "no such component"}},
        ErrorCase{"WholeNumberBeyond32Bits",
                  ONE_LAUNCHER(R"({"Direction": 5000000000})"),
                  {"Root/Gun: ", "\"Direction\"", "from -2147483648 to 2147483647"}},
        ErrorCase{"WholeNumberBelow32Bits",
                  ONE_LAUNCHER(R"({"Direction": -2147483649})"),
                  {"Root/Gun: ", "\"Direction\"", "from -2147483648 to 2147483647"}},
        ErrorCase{"FloatBeyondItsRange",
                  ONE_LAUNCHER(R"({"Speed": 1e39})"),
                  {"Root/Gun: ", "\"Speed\"", "expected a finite number"}},
        ErrorCase{"NumberBeyondADouble", ONE_LAUNCHER(R"({"Speed": -1e400})"), {"malformed JSON", "-1e400"}},
        ErrorCase{"PositionBeyondTheFloatRange",
                  R"({"objects": [{"name": "Main Camera", "position": [0, 1e39, -10]}]})",
                  {"Main Camera: ", "\"position\"", "finite"}},
        ErrorCase{"ScaleBeyondTheFloatRange",
                  R"({"objects": [{"name": "Root", "scale": 1e39}]})",
                  {"Root: ", "\"scale\"", "finite"}},
        ErrorCase{"RotationBeyondTheFloatRange",
                  R"({"objects": [{"name": "Root", "rotation": -1e39}]})",
                  {"Root: ", "\"rotation\"", "finite"}},
        ErrorCase{
            "NegativeMass",
            R"({"objects": [{"name": "Ball", "components": [{"type": "Rigidbody2D", "fields": {"mass": -1}}]}]})",
            {"Ball: Rigidbody2D: ", "field \"mass\": expected a mass from 0 to 1e+06, not -1"}},
        ErrorCase{
            "NegativeRadius",
            R"({"objects": [{"name": "Ball", "components": [{"type": "CircleCollider2D", "fields": {"radius": -0.5}}]}]})",
            {"Ball: CircleCollider2D: ",
             "field \"radius\": expected a length in world units above 0 to 10000, not -0.5"}},
        ErrorCase{
            "NegativeBoxSize",
            R"({"objects": [{"name": "Wall", "components": [{"type": "BoxCollider2D", "fields": {"size": [1, -2]}}]}]})",
            {"Wall: BoxCollider2D: ",
             "field \"size\": expected a length in world units above 0 to 10000, not -2"}},
        ErrorCase{"MalformedJson", R"({"objects": [{"name": "Root",]})", {"malformed JSON"}},
        ErrorCase{"NotASceneAtAll", R"([1, 2, 3])", {"expected {\"objects\""}}),
    CaseName());

// A value the template allows but a placing file's override breaks is named where the override is written.
TEST_F(SceneFiles, ACheckedFieldIsNamedInTheFileThatWroteIt) {
    // The radius 0.3 is within the permitted range, so the template alone is accepted and the
    // fault can come only from the override.
    Write("templates/Coin.json",
          R"({"name": "Coin", "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.3}}]})");
    EXPECT_THAT(
        LoadError(R"({"objects": [{"template": "Coin", "name": "Bonus",
        "fields": {"CircleCollider2D": {"radius": -1}}}]})"),
        HasSubstr("scenes/broken.json: Bonus: CircleCollider2D: field \"radius\": expected a length"));
    // The control case: the same placement without the override loads, which shows that the error
    // above came from the value -1 and not from the template or the new name.
    EXPECT_EQ(LoadError(R"({"objects": [{"template": "Coin", "name": "Bonus"}]})"), "(no error)");
}

// A plain struct and not a component: the reader needs nothing but a Fields method, so numbers can
// be tested without a world, a file or a registered type.
struct NumberProbe {
    float Speed = 0;
    int Direction = 0;
    std::vector<int> Counts;
    Vector2 Aim;
    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("Direction", Direction);
        v("Counts", Counts);
        v("Aim", Aim);
    }
};

// Numbers a field cannot hold, including those no JSON text can spell but a tool can hand over.
TEST(FieldReader, RefusesANumberItsFieldCannotHold) {
    // JSON has no spelling for these two, so they are put straight into the json value and bypass
    // the parser.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        // A braced list of pairs that start with a string becomes a JSON object, so {{"Speed",
        // nan}} is an object with one key. In {"Counts", {1, 5000000000ll}} the inner list starts
        // with a number and becomes an array, whose second element the message names as Counts[1].
        nlohmann::json fields;
        const char* says;  // "" when the value is taken
    } cases[] = {
        {{{"Speed", nan}}, R"(field "Speed": expected a finite number)"},
        {{{"Speed", inf}}, R"(field "Speed": expected a finite number)"},
        {{{"Speed", -1e39}}, R"(field "Speed": expected a finite number)"},
        {{{"Speed", 3.4e38}}, ""},
        {{{"Direction", 2147483647}}, ""},
        {{{"Direction", 2147483648ll}}, R"(field "Direction": expected a whole number from)"},
        {{{"Direction", 18446744073709551615ull}}, R"(field "Direction": expected a whole number from)"},
        {{{"Counts", {1, 5000000000ll}}}, R"(field "Counts[1]": expected a whole number from)"},
        {{{"Aim", {0, -inf}}}, R"(field "Aim": expected a finite number)"},
    };
    // The accepted values lie just inside the limits: 3.4e38 is below the largest float and
    // 2147483647 is the largest 32-bit int. One more, 2147483648, is refused. 18446744073709551615
    // is the largest unsigned 64-bit value; it would turn into -1 if it were converted to a signed
    // type before the range check.
    for (const auto& c : cases) {
        // The library writes NaN and infinity as null, so the traces of the first two cases look
        // the same.
        SCOPED_TRACE(c.fields.dump());
        // The first two values become the start of the message, "probe.json: Probe: ", which the
        // check below puts before each expected text.
        FieldContext context{"probe.json", "Probe", nullptr, nullptr, {}};
        JsonFieldReader reader(c.fields, context);
        NumberProbe probe;
        std::string said;
        try {
            // Visits all four fields although a case supplies just one. The accepted cases
            // therefore also show that a missing field is not an error.
            probe.Fields(reader);
        } catch (const AssetError& e) {
            said = e.what();
        }
        // An accepted value must give no message at all. This needs its own branch, because
        // searching for an empty text would succeed in any message.
        if (*c.says == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_THAT(said, HasSubstr(std::string("probe.json: Probe: ") + c.says));
        }
    }
}

TEST_F(SceneFiles, ATemplateThatPlacesItselfIsAnErrorNotAnEndlessTree) {
    Write("templates/Ping.json", R"({"name": "Ping", "children": [{"template": "Pong"}]})");
    Write("templates/Pong.json", R"({"name": "Pong", "children": [{"template": "Ping"}]})");
    // Following the placements goes Ping, Pong, Ping and would have no end, so loading has to
    // notice a template that is already being expanded.
    EXPECT_THAT(LoadError(R"({"objects": [{"template": "Ping"}]})"), HasSubstr("places a copy of itself"));
    // A field may name the template it sits in: that is a reference, not a loop.
    Write("templates/Spawner.json",
          R"({"name": "Spawner", "components": [{"type": "SfLauncher", "fields": {"Spawn": "Spawner"}}]})");
    // One object in the blueprint shows that the Spawn field did not pull a second Spawner in as a
    // child.
    EXPECT_EQ(Template::Load("Spawner").blueprint().objects.size(), 1u);
}

TEST_F(SceneFiles, AFailedLoadKeepsTheOldSceneWhole) {
    Write("scenes/good.json", R"({"objects": [{"name": "Good"}]})");
    // Valid JSON with a reference that leads nowhere, so the failure comes from checking the scene
    // and not from parsing it.
    Write("scenes/bad.json", ONE_LAUNCHER(R"({"Muzzle": "Root/Nowhere"})"));
    RegisterSceneFiles(world, folder / "scenes");
    InstallSceneFiles(world);
    SceneManager::LoadScene("good");
    // LoadScene only asks for the change; the scene is in place after a frame has run.
    world.RunFrame(1.0 / 60);
    SceneManager::LoadScene("bad");
    // For the same reason the error surfaces from the frame and not from the LoadScene call before
    // it.
    EXPECT_THROW(world.RunFrame(1.0 / 60), AssetError);
    // An assertion and not an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots().front()->name, "Good");
}

// ---- Templates ----------------------------------------------------------------------------------

TEST_F(SceneFiles, EachCopyHasItsOwnReferencesFilledBeforeAwake) {
    const Template t = Template::Load("Launcher");
    EXPECT_EQ(t.position(), (Vector3{4, 5, 0}));
    SceneObject& a = Instantiate(t);
    auto& shaft = world.CreateObject("Shaft");
    // Puts the parent well away from the origin to tell world from local placement. If the
    // position given to Instantiate were taken as local, the copy would stand at y 100 + 40 = 140
    // and not at 40.
    shaft.transform.localPosition = {0, 100, 0};
    SceneObject& b = Instantiate(t, {-3, 40, 0}, &shaft.transform);

    EXPECT_EQ(a.transform.position(), (Vector3{4, 5, 0}));  // where the template itself stands
    EXPECT_EQ(a.transform.localScale, Vector3::Uniform(2));
    EXPECT_EQ(b.transform.position(), (Vector3{-3, 40, 0}));
    EXPECT_EQ(b.transform.parent(), &shaft.transform);
    for (SceneObject* copy : {&a, &b}) {
        SfLauncher& l = LauncherOf(*copy);
        // Compared by address with this copy's own child. Comparing names or paths would not show
        // a reference that leads into the other copy.
        EXPECT_EQ(l.Muzzle.Get(), &copy->transform.GetChild(0).gameObject());
        EXPECT_EQ(l.Piece.Get(), copy->transform.GetChild(0).gameObject().GetComponent<SfPiece>());
        EXPECT_TRUE(l.sawMuzzleAtAwake);
        EXPECT_EQ(l.Speed, 3);
    }
    // Guards against both copies sharing one target, such as an object belonging to the template.
    EXPECT_NE(LauncherOf(a).Muzzle, LauncherOf(b).Muzzle);
    EXPECT_EQ(Template::Load("Launcher"), t);  // parsed once, then kept
}

// Every object under `root` in hierarchy order, as the state dump writes it.
nlohmann::json DumpTree(const SceneObject& root) {
    nlohmann::json out = nlohmann::json::array();
    out.push_back(DumpObject(root));
    // The recursive call returns a temporary array that lives until the inner loop ends, so its
    // elements can be moved out instead of copied.
    for (const Transform* child : root.transform.children())
        for (auto& o : DumpTree(child->gameObject())) out.push_back(std::move(o));
    return out;
}

// The components under `root` in the order the world made them, which is the order of their moments.
std::vector<std::string> MadeOrder(World& world, const SceneObject& root) {
    // Keeps to the part of the world under one root, since the test below has three trees of the
    // same shape standing side by side. Each entry joins path and type name, for example
    // "Rig/Arm/Tip SfPiece".
    std::vector<std::string> out;
    for (Component* c : world.FindObjectsOfType<Component>(true))
        if (c->transform().IsChildOf(root.transform))
            out.push_back(c->gameObject().Path() + " " + c->TypeName());
    return out;
}

TEST_F(SceneFiles, ACopyHoldsWhatReadingItsTemplateGivesWithReferencesIntoItself) {
    // Gathers what a copy could get wrong: an inactive child, a disabled component, null inside a
    // list, references inside structs, and a nested template that is renamed, overridden and given
    // an extra child.
    Write("templates/Rig.json", R"({"name": "Rig", "tag": "Rigs", "rotation": 30,
        "components": [
          {"type": "SfLauncher", "fields": {"Speed": 3, "Muzzle": "Rig/Arm/Tip", "Piece": "Rig/Arm/Tip",
             "Extra": ["Rig/Arm", null, "Rig/Spare/Muzzle"], "Spawn": "Launcher"}},
          {"type": "SfPiece", "enabled": false, "fields": {"Power": 4}},
          {"type": "SfRig", "fields": {"aims": [{"at": "Rig/Spare/Flag", "weight": 2}, {"at": null}]}}],
        "children": [
          {"name": "Arm", "active": false, "scale": [1, 2],
           "children": [{"name": "Tip", "position": [0, 1], "components": [{"type": "SfPiece", "fields": {"Power": 2}}]}]},
          {"template": "Launcher", "name": "Spare", "position": [-1, 0],
           "fields": {"SfLauncher": {"Direction": -1}}, "children": [{"name": "Flag"}]}]})");
    const Template rig = Template::Load("Rig");
    // A prototype means that Instantiate can copy ready-made objects. Without this check the test
    // could pass by comparing two results of reading the blueprint.
    ASSERT_NE(rig.prototype(), nullptr);
    const Vector3 at{5, -7, 0};
    // The yardstick: builds the tree directly from the blueprint at the same position. The copies
    // must not be distinguishable from it.
    SceneObject& read = *BuildBlueprint(world, rig.blueprint(), nullptr, &at).front();
    SceneObject& copy = Instantiate(rig, at);
    SceneObject& other = Instantiate(rig, at);
    // Dumps write references as paths, and the roots share the name Rig, so a reference into the
    // wrong tree would still compare equal. That is why the addresses are checked one by one
    // further down.
    EXPECT_EQ(DumpTree(copy), DumpTree(read));
    EXPECT_EQ(MadeOrder(world, copy), MadeOrder(world, read));

    const SfLauncher& l = LauncherOf(copy);
    SceneObject& tip = copy.transform.Find("Arm/Tip")->gameObject();
    EXPECT_EQ(l.Muzzle.Get(), &tip);
    EXPECT_EQ(l.Piece.Get(), tip.GetComponent<SfPiece>());
    ASSERT_EQ(l.Extra.size(), 3u);
    EXPECT_EQ(l.Extra[0].Get(), &copy.transform.Find("Arm")->gameObject());
    // The null keeps its place in the list; dropping it would shift Spare's muzzle to index 1.
    EXPECT_EQ(l.Extra[1], nullptr);
    EXPECT_EQ(l.Extra[2].Get(), &copy.transform.Find("Spare/Muzzle")->gameObject());
    EXPECT_EQ(l.Spawn, Template::Load("Launcher"));
    EXPECT_EQ(copy.GetComponent<SfRig>()->aims[0].at.Get(), &copy.transform.Find("Spare/Flag")->gameObject());
    // The inner template wrote this reference as "Launcher/Muzzle". It still has to find its
    // target after the placement renamed the root to Spare and put it under Rig.
    EXPECT_EQ(LauncherOf(copy.transform.Find("Spare")->gameObject()).Muzzle.Get(),
              &copy.transform.Find("Spare/Muzzle")->gameObject());
    EXPECT_NE(LauncherOf(other).Muzzle, l.Muzzle);
    EXPECT_TRUE(l.sawMuzzleAtAwake);
}

TEST_F(SceneFiles, ATemplateWithAFieldNoCopyCanHoldIsReadForEveryCopy) {
    // A button's binding holds the receiver it found: copied, it would call the first copy's.
    Write("templates/Panel.json", R"({"name": "Panel", "components": [{"type": "SfRig"},
        {"type": "Button", "fields": {"onClick": [{"target": "Panel", "component": "SfRig", "method": "Flip"}]}}]})");
    const Template panel = Template::Load("Panel");
    // No prototype is kept for such a template, so each Instantiate has to build from the
    // blueprint and the binding finds its receiver afresh.
    EXPECT_EQ(panel.prototype(), nullptr);
    SceneObject& first = Instantiate(panel);
    SceneObject& second = Instantiate(panel);
    // Clicking the second button tells the two apart: a binding shared with the first copy would
    // raise the first counter.
    second.GetComponent<Button>()->Click();
    EXPECT_EQ(first.GetComponent<SfRig>()->flips, 0);
    EXPECT_EQ(second.GetComponent<SfRig>()->flips, 1);
}

TEST_F(SceneFiles, PlacedCopiesTakeTheirPlacementNameFieldsAndExtraChildren) {
    // The first placement gives nothing but the template, so name, position and fields come from
    // there. The second changes some of them. Paths written in the scene start at the scene's
    // root, as in "Shaft/L2/Flag", even inside an override of a template's fields, and may point
    // at another copy or at a child added by the same placement.
    const std::string path = Write("scenes/shaft.json", R"({"objects": [{"name": "Shaft", "children": [
        {"template": "Launcher"},
        {"template": "Launcher", "name": "L2", "position": [-4, 9], "rotation": 180,
         "fields": {"SfLauncher": {"Direction": -1, "Extra": ["Shaft/Launcher/Muzzle", "Shaft/L2/Flag"]}},
         "children": [{"name": "Flag"}]},
        {"name": "Aim", "components": [{"type": "SfLauncher", "fields": {"Muzzle": "Shaft/L2/Muzzle"}}]}
    ]}]})");
    const auto bp = LoadSceneFile(path);
    BuildBlueprint(world, *bp);

    SceneObject& first = *world.FindByPath("Shaft/Launcher");
    SceneObject& second = *world.FindByPath("Shaft/L2");
    EXPECT_EQ(first.transform.localPosition, (Vector3{4, 5, 0}));
    EXPECT_EQ(second.transform.localPosition, (Vector3{-4, 9, 0}));
    EXPECT_EQ(second.transform.localScale, Vector3::Uniform(2));  // not overridden: the template's own
    EXPECT_EQ(second.transform.localRotation, 180);
    EXPECT_EQ(LauncherOf(first).Direction, 1);
    EXPECT_EQ(LauncherOf(second).Direction, -1);
    EXPECT_EQ(LauncherOf(second).Speed, 3);  // from the template, not lost by the override
    // The override leaves Muzzle alone, so the template's own path must lead into this copy
    // although its root is now called L2.
    EXPECT_EQ(LauncherOf(second).Muzzle.Get(), world.FindByPath("Shaft/L2/Muzzle"));
    ASSERT_EQ(LauncherOf(second).Extra.size(), 2u);
    EXPECT_EQ(LauncherOf(second).Extra[0].Get(), world.FindByPath("Shaft/Launcher/Muzzle"));
    EXPECT_EQ(LauncherOf(second).Extra[1].Get(), world.FindByPath("Shaft/L2/Flag"));
    EXPECT_EQ(LauncherOf(*world.FindByPath("Shaft/Aim")).Muzzle.Get(), world.FindByPath("Shaft/L2/Muzzle"));
}

TEST_F(SceneFiles, AChildOverrideWiresAnObjectInsideTheCopyToTheScene) {
    // Keys in childFields are paths below the copy's root without the root's name: "Muzzle" and
    // not "Left/Muzzle". The fields override on the right replaces a reference the template had
    // set, turning Piece from the copy's own muzzle to an object of the scene.
    Write("scenes/wired.json", R"({"objects": [
        {"name": "Target", "components": [{"type": "SfPiece", "fields": {"Power": 9}}]},
        {"template": "Launcher", "name": "Left", "childFields": {"Muzzle": {"SfPiece": {"Power": 7}}}},
        {"template": "Launcher", "name": "Right", "fields": {"SfLauncher": {"Piece": "Target"}}}]})");
    BuildBlueprint(world, *LoadSceneFile(folder / "scenes/wired.json"));
    EXPECT_EQ(world.FindByPath("Left/Muzzle")->GetComponent<SfPiece>()->Power, 7);
    EXPECT_EQ(world.FindByPath("Right/Muzzle")->GetComponent<SfPiece>()->Power,
              1);  // the other copy keeps its own
    EXPECT_EQ(LauncherOf(*world.FindByPath("Right")).Piece.Get(),
              world.FindByPath("Target")->GetComponent<SfPiece>());
}

TEST_F(SceneFiles, TheDumpWritesEveryFieldWithReferencesAsPathsOrNull) {
    Write("templates/Gun.json", R"({"name": "Gun", "components": [{"type": "SfLauncher", "enabled": false,
        "fields": {"Spawn": "Launcher", "Muzzle": "Gun/Barrel"}}], "children": [{"name": "Barrel"}]})");
    SceneObject& gun = Instantiate(Template::Load("Gun"));
    // Destroys the target at once, so the reference is already dead when the dump is taken. Muzzle
    // must then read null and not the path it once had.
    DestroyImmediate(gun.transform.GetChild(0).gameObject());
    const nlohmann::json dumped = DumpComponent(*gun.GetComponent<SfLauncher>());
    EXPECT_EQ(dumped["type"], "SfLauncher");
    EXPECT_EQ(dumped["enabled"], false);
    // Compares the whole object, so an extra or a missing field fails as well. JSON numbers
    // compare by value, so a float 1 equals the whole number 1 written here.
    EXPECT_EQ(dumped["fields"],
              nlohmann::json::parse(R"({"Speed": 1, "Direction": 1, "Muzzle": null, "Piece": null,
        "Extra": [], "Spawn": "Launcher", "_shots": 0})"));
    SceneObject& launcher = Instantiate(Template::Load("Launcher"));
    EXPECT_EQ(DumpComponent(*launcher.GetComponent<SfLauncher>())["fields"]["Muzzle"], "Launcher/Muzzle");
}

}  // namespace
}  // namespace platform
