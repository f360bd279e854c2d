// The script surface as docs/script_surface.txt lists it. The list is every member scripts
// reach, and a state bound as the host binds it reaches exactly those. The members that
// carry a check are walked through the client's own Lua host: each property reads as a
// value (what the native getter gives) and assigns as its kind says, each method and
// member template is a function that takes its call, and the members that take a class
// accept the class table or its name.
//
// SCRIPT_SURFACE_WRITE=1 rewrites the list from the bindings (`make script-surface`),
// keeping each remaining line's check.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "actors/player.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/zip.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "online/server_manager.h"
#include "script/delegate_factory.h"
#include "script/lua_const.h"
#include "script/lua_manager.h"
#include "script/lua_string_util.h"
#include "shell/lua_binder.h"
#include "shell/wiring.h"
#include "support/test_env.h"

namespace {

using eng::reflect::Field;
using eng::reflect::MethodGroup;
using eng::reflect::TypeInfo;
using eng::reflect::TypeRegistry;

struct Entry {
    int line = 0;
    std::string kind;   // ro, rw, wo, method, template
    std::string owner;  // the class as scripts name it
    std::string member;
    std::string extra;  // the check: "probe", the value a write-only property takes, or a call
    std::string text() const { return kind + " " + (owner.empty() ? member : owner + "." + member); }
    std::string where() const {
        return "script_surface.txt:" + std::to_string(line) + " " + owner + "." + member;
    }
};

std::filesystem::path SurfaceFile() { return support::SourceDir() / "docs" / "script_surface.txt"; }

std::vector<Entry> ReadSurface() {
    std::ifstream in(SurfaceFile());
    std::vector<Entry> out;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        Entry e;
        std::string name;
        words >> e.kind >> name;
        if (name.empty()) continue;
        std::getline(words, e.extra);
        e.extra.erase(0, e.extra.find_first_not_of(" \t"));
        if (e.extra.rfind("= ", 0) == 0) e.extra.erase(0, 2);
        e.line = line;
        std::size_t dot = name.rfind('.');
        e.owner = dot == std::string::npos ? "" : name.substr(0, dot);
        e.member = dot == std::string::npos ? name : name.substr(dot + 1);
        out.push_back(e);
    }
    return out;
}

// Classes whose probe instance is not made the usual way (its single manager, a component
// added to a new object, or its script constructor).
const std::map<std::string, std::string> kProbes = {
    {"eng.Object", "eng.Object.Create('Probe')"},
    {"eng.Component", "eng.Object.Create('Probe').transform"},
    {"eng.Transform", "eng.Object.Create('Probe').transform"},
    {"eng.Bundle", "eng.Bundle.Open(probeBundle, 100)"},
    {"Actor", "eng.Object.Create('Probe'):AddComponent(PCActor)"},
    {"BaseActor", "eng.Object.Create('Probe'):AddComponent(PCActor)"},
    {"IPanel", "eng.Object.Create('Probe'):AddComponent(Panel_Lua)"},
    {"LuaFramework.LuaBridge", "LuaFramework.LuaBridge.New('Probe', false, true)"},
    {"eng.ScreenKeyboard", "eng.ScreenKeyboard.Open('probe')"},
};

class ScriptSurface : public testing::Test {
protected:
    void SetUp() override {
        auto root = support::NewClientFolders();
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        shell::ClientOptions options;
        options.package = root / "package";
        options.data = root / "data";
        ASSERT_EQ(shell::WireServices(options), "");
        auto managers = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", managers);
        eng::Object::KeepAcrossLoads(managers);

        CFG::assetBundleMode = false;
        LuaConst::Reset();
        ASSERT_TRUE(
            eng::WriteFileAtomically(root / "package" / "resources" / "Lua" / "Probe.lua", "return {}"));
        eng::ZipWriter zip;
        zip.Add("greeting.txt", "hello bundle");
        eng::Bytes bytes(100, 0);
        eng::Bytes archive = zip.Finish();
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        // Where scripts may open files.
        bundle = eng::Folders::persistent_data() / "probe.ab";
        ASSERT_TRUE(eng::WriteFileAtomically(bundle, bytes));

        ASSERT_TRUE(LuaFramework::LuaManager::Inst());
        lua = LuaFramework::LuaManager::GetMainState();
        ASSERT_TRUE(lua);
        lua->SetGlobal("probeBundle", eng::Value(bundle.string()));
    }
    void TearDown() override {
        PLAYER::CurrentActorInfo(nullptr);
        PLAYER::ClearCurActor();
        eng::SceneWorld::DestroyEverything();
        // A script function written into the table loader would outlive its script state.
        DataProperty::DataListManager::CustomParseConfig = tableLoader;
    }

    /// Runs the chunk; the error text, or "" when it ran.
    std::string Run(const std::string &code) {
        try {
            lua->DoString(code, "=surface");
            return "";
        } catch (const std::exception &e) {
            return e.what();
        }
    }
    bool Truth(const std::string &expression) {
        lua->DoString("truth = (" + expression + ") and true or false", "=surface");
        return lua->GetGlobal("truth").AsBool();
    }

    /// The instance a class's members are tried on, made once per class and kept in the
    /// script global `probes[owner]`.
    std::string Probe(const TypeInfo &type, const std::string &owner) {
        std::string expression;
        if (auto it = kProbes.find(owner); it != kProbes.end())
            expression = it->second;
        else if (const Field *inst = type.FindField("Inst"); inst && inst->is_static)
            expression = owner + ".Inst";
        else if (type.is_entity)
            expression = "eng.Object.Create('Probe'):AddComponent(" + owner + ")";
        else
            expression = owner + ".New()";
        // A manager found only in its scene has none here: one is made for the probe.
        if (type.is_entity && !kProbes.count(owner))
            expression = "(" + expression + ") or eng.Object.Create('Probe'):AddComponent(" + owner + ")";
        return Run("probes = probes or {}\nif probes['" + owner + "'] == nil then probes['" + owner +
                   "'] = " + expression + " end\nsubject = probes['" + owner + "']");
    }

    /// The instance pointer of `subject` as the registry's calls take it for `type`.
    void *SelfOf(const TypeInfo &type) {
        eng::Value subject = lua->GetGlobal("subject");
        if (subject.kind() == eng::Value::Kind::Entity) return subject.AsEntity().Get();
        const TypeInfo *actual = TypeRegistry::Get().FindShared(std::type_index(subject.BoxedType()));
        if (!actual) return nullptr;
        kept = actual->shared_from_value(subject);
        return actual->CastTo(kept.get(), type);
    }

    /// Whether script global `name` is what the native getter gives now.
    bool ReadsNative(const TypeInfo &type, const Field &field, void *self, const std::string &name) {
        try {
            lua->SetGlobal("native",
                           field.get_value(field.is_static ? nullptr : type.FieldSelf(self, field)));
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the native value cannot be compared: " << e.what();
            return false;
        }
        return Truth(name + " == native or (" + name + " ~= " + name + " and native ~= native)");
    }
    /// Holds one listed member to its kind; a failure ends only this member's checks.
    void Check(const Entry &e);

    eng::LuaState *lua = nullptr;
    eng::Callback<void(const std::string &)> tableLoader = DataProperty::DataListManager::CustomParseConfig;
    std::filesystem::path bundle;
    std::shared_ptr<void> kept;
};

void ScriptSurface::Check(const Entry &listed) {
    SCOPED_TRACE(listed.where());
    {
        // "probe" only asks for the member's shape on a probe instance.
        Entry e = listed;
        if (e.extra == "probe") e.extra.clear();
        const TypeInfo *type = TypeRegistry::Get().Find(e.owner);
        ASSERT_TRUE(type && type->registered()) << "no class " << e.owner;
        const Field *field = type->FindField(e.member);
        const MethodGroup *group = type->FindMethod(e.member);
        const bool property = e.kind == "ro" || e.kind == "rw" || e.kind == "wo";
        if (property) {
            ASSERT_TRUE(field) << "no property";
            EXPECT_FALSE(group) << "also a method";
            EXPECT_EQ(field->readable, e.kind != "wo");
            EXPECT_EQ(field->writable, e.kind != "ro");
        } else {
            ASSERT_TRUE(e.kind == "method" || e.kind == "template") << "unknown kind " << e.kind;
            ASSERT_TRUE(group) << "no method";
            EXPECT_FALSE(field) << "also a property";
            if (e.kind == "template") {
                EXPECT_FALSE(e.extra.empty()) << "a template line gives its call";
            }
        }
        const bool is_static = field ? field->is_static : group->is_static;
        if (is_static) {
            ASSERT_EQ(Run("subject = " + e.owner), "");
        } else {
            ASSERT_EQ(Probe(*type, e.owner), "");
            ASSERT_TRUE(Truth("subject ~= nil")) << "no probe instance";
        }
        void *self = is_static ? nullptr : SelfOf(*type);
        const std::string member = "subject." + e.member;
        const bool callback = field && field->type->kind == eng::reflect::Kind::Callback;
        // Lists and maps cross as tables, copies both ways.
        const bool table = field && (field->type->kind == eng::reflect::Kind::List ||
                                     field->type->kind == eng::reflect::Kind::Map);

        if (e.kind == "ro" || e.kind == "rw") {
            ASSERT_EQ(Run("got = " + member), "");
            // Only a callback's value is itself a function.
            if (callback) {
                EXPECT_TRUE(Truth("type(got) == 'function'")) << "a callback reads as a function";
            } else {
                EXPECT_FALSE(Truth("type(got) == 'function'")) << "a property reads as a function";
            }
            if (table) {
                EXPECT_TRUE(Truth("type(got) == 'table'")) << "a list or map reads as a table";
            } else if ((is_static || self) && !callback) {
                EXPECT_TRUE(ReadsNative(*type, *field, self, "got")) << "reads another value";
            }
        }
        if (e.kind == "ro") {
            EXPECT_NE(Run(member + " = got"), "") << "a read-only property took a value";
        }
        if (e.kind == "rw" && callback) {
            EXPECT_EQ(Run(member + " = function() end\nback = " + member), "");
            EXPECT_TRUE(Truth("type(back) == 'function'"));
        }
        if (e.kind == "rw" && table) {
            EXPECT_EQ(Run(member + " = got\nback = " + member), "");
            EXPECT_TRUE(Truth("type(back) == 'table'"));
        }
        if (e.kind == "rw" && !callback && !table) {
            // A number, flag or text changes; anything else is assigned as it is.
            ASSERT_EQ(Run("local v = got\n"
                          "if type(v) == 'number' then wrote = (math.floor(v) == v) and v + 1 or v + 0.5\n"
                          "elseif type(v) == 'boolean' then wrote = not v\n"
                          "elseif type(v) == 'string' then wrote = v .. 'x'\n"
                          "else wrote = v end\n" +
                          member + " = wrote\nback = " + member),
                      "");
            EXPECT_TRUE(Truth("back == wrote")) << "an assigned value does not read back";
            if (is_static || self) {
                EXPECT_TRUE(ReadsNative(*type, *field, self, "wrote")) << "not written through";
            }
            EXPECT_EQ(Run(member + " = got"), "");
        }
        if (e.kind == "wo") {
            EXPECT_EQ(Run(member + " = " + e.extra), "");
            EXPECT_NE(Run("local x = " + member), "") << "a write-only property was read";
        }
        if (e.kind == "method" || e.kind == "template") {
            EXPECT_TRUE(Truth("type(" + member + ") == 'function'")) << "not a function";
            if (!e.extra.empty()) {
                std::string args = e.extra.substr(1, e.extra.size() - 2);
                std::string call = is_static ? e.owner + "." + e.member + "(" + args + ")"
                                             : "subject:" + e.member + "(" + args + ")";
                EXPECT_EQ(Run("called = {" + call + "}"), "");
            }
        }
    }
}

TEST_F(ScriptSurface, EveryCheckedMemberHasItsShapeInTheScripts) {
    int checked = 0;
    for (const Entry &e : ReadSurface()) {
        if (e.extra.empty()) continue;
        ++checked;
        Check(e);
    }
    EXPECT_GT(checked, 100);
}

/// The surface of a state bound as the host binds it: the base libraries' formatter, the
/// binding registry and the callback constructors.
std::vector<std::string> BoundSurface() {
    eng::LuaState state;
    eng::LuaClasses &classes = eng::LuaClasses::Install(state, TypeRegistry::Get());
    if (const TypeInfo *formatter = TypeRegistry::Get().Find(typeid(LuaFramework::LuaStringUtil)))
        classes.Register(*formatter);
    LuaBinder::Bind(state);
    DelegateFactory::Init(state);
    std::vector<std::string> lines;
    for (const std::string &line : classes.Surface()) {
        // "<kind padded to ten><path>" as the list has it: "<kind> <path>".
        std::string kind = line.substr(0, line.find(' '));
        lines.push_back(kind + " " + line.substr(10));
    }
    return lines;
}

void WriteSurface(const std::vector<std::string> &bound, const std::vector<Entry> &listed) {
    std::map<std::string, std::string> checks;
    for (const Entry &e : listed)
        if (!e.extra.empty()) checks[e.text()] = e.extra;
    std::ifstream in(SurfaceFile());
    std::string text, header;
    while (std::getline(in, text) && (text.empty() || text[0] == '#')) header += text + "\n";
    in.close();
    std::ofstream out(SurfaceFile());
    out << header;
    for (const std::string &line : bound) {
        std::string kind = line.substr(0, line.find(' '));
        std::string name = line.substr(line.find(' ') + 1);
        std::string written = fmt::format("{:<10}{}", kind, name);
        if (auto it = checks.find(line); it != checks.end()) {
            std::string check = it->second;
            if (kind == "wo") check = "= " + check;
            written += " " + check;
        }
        out << written << "\n";
    }
}

// Scripts reach exactly what the list gives, each member in its kind: a class, member or
// module that the bindings gain or lose fails here until the list says so.
TEST(ScriptSurfaceList, TheBindingsReachExactlyTheListedMembers) {
    const std::vector<std::string> bound = BoundSurface();
    const std::vector<Entry> entries = ReadSurface();
    std::vector<std::string> listed;
    for (const Entry &e : entries) listed.push_back(e.text());
    if (const char *write = std::getenv("SCRIPT_SURFACE_WRITE"); write && std::string(write) == "1") {
        WriteSurface(bound, entries);
        return;
    }
    std::vector<std::string> sorted_bound = bound, sorted_listed = listed;
    std::sort(sorted_bound.begin(), sorted_bound.end());
    std::sort(sorted_listed.begin(), sorted_listed.end());
    std::vector<std::string> unlisted, unbound;
    std::set_difference(sorted_bound.begin(), sorted_bound.end(), sorted_listed.begin(), sorted_listed.end(),
                        std::back_inserter(unlisted));
    std::set_difference(sorted_listed.begin(), sorted_listed.end(), sorted_bound.begin(), sorted_bound.end(),
                        std::back_inserter(unbound));
    constexpr std::size_t kShown = 40;
    for (std::size_t i = 0; i < std::min(unlisted.size(), kShown); ++i)
        ADD_FAILURE() << "bound, not listed: " << unlisted[i];
    for (std::size_t i = 0; i < std::min(unbound.size(), kShown); ++i)
        ADD_FAILURE() << "listed, not bound: " << unbound[i];
    EXPECT_TRUE(unlisted.empty() && unbound.empty())
        << unlisted.size() << " bound and not listed, " << unbound.size()
        << " listed and not bound; SCRIPT_SURFACE_WRITE=1 rewrites the list";
    EXPECT_EQ(listed, bound) << "the list is in the bindings' order";

    std::map<std::string, int> kinds;
    for (const Entry &e : entries) ++kinds[e.kind];
    for (const auto &[kind, count] : kinds) std::printf("script surface: %d %s\n", count, kind.c_str());
}

// The class-typed members find what their type names, whether the script passes the class
// table or its name.
TEST_F(ScriptSurface, MemberTemplatesTakeTheClassTableOrItsName) {
    ASSERT_EQ(Run(R"(
        local o = eng.Object.Create('Holder')
        local a = o:AddComponent(LuaUIDelayComponent)
        local b = o:AddComponent('LuaUIDelayComponent')
        local t = o.transform
        byTable = #o:GetComponents(LuaUIDelayComponent)
        byName = #o:GetComponents('LuaUIDelayComponent')
        fromComponent = #t:GetComponents(LuaUIDelayComponent)
        sameFirst = t:GetComponent(LuaUIDelayComponent) == a and o:GetComponent('LuaUIDelayComponent') == a
        unknown = #o:GetComponents('NoSuchClass')
        local bundle = eng.Bundle.Open(probeBundle, 100)
        found = bundle:LoadAsset('greeting', 'eng.TextAsset') ~= nil
        notAnAsset = bundle:LoadAsset('greeting', eng.Transform)
    )"),
              "");
    EXPECT_EQ(lua->GetGlobal("byTable").AsInt(), 2);
    EXPECT_EQ(lua->GetGlobal("byName").AsInt(), 2);
    EXPECT_EQ(lua->GetGlobal("fromComponent").AsInt(), 2);
    EXPECT_TRUE(lua->GetGlobal("sameFirst").AsBool());
    EXPECT_EQ(lua->GetGlobal("unknown").AsInt(), 0);
    EXPECT_TRUE(lua->GetGlobal("found").AsBool());
    EXPECT_TRUE(lua->GetGlobal("notAnAsset").is_null());
}

// A manager reached through its script property is the manager itself, not a copy.
TEST_F(ScriptSurface, AManagerReachedAsAPropertyIsTheOneNativeCodeUses) {
    ASSERT_EQ(Run(R"(
        ServerManager.Instance.isInQueue = true
        DataProperty.DataListManager.Inst:ParseCSV('', ',Probes\nid,name\nint,string\n1,a\n')
    )"),
              "");
    EXPECT_TRUE(ServerManager::Instance()->isInQueue);
    EXPECT_TRUE(DataProperty::DataListManager::Inst().IsParse("Probes"));
    ServerManager::Instance()->isInQueue = false;
    DataProperty::DataListManager::Inst().ClearAllData();
}

// The on-screen keyboard holds its text and says how its entry ended.
TEST_F(ScriptSurface, TheScreenKeyboardKeepsItsTextAndEnds) {
    ASSERT_EQ(Run(R"(
        supported = eng.ScreenKeyboard.isSupported
        local first = eng.ScreenKeyboard.Open('Ayla')
        first.text = first.text .. '!'
        local second = eng.ScreenKeyboard.Open('')
        lost = first.status == eng.ScreenKeyboard.Status.LostFocus
        shown = eng.ScreenKeyboard.visible
        second:Done()
        done = second.status == eng.ScreenKeyboard.Status.Done and not eng.ScreenKeyboard.visible
        first.active = true
        second.active = false
        reopened = first.active and eng.ScreenKeyboard.visible and first.text
        first.active = false
        canceled = first.status == eng.ScreenKeyboard.Status.Canceled and not eng.ScreenKeyboard.visible
    )"),
              "");
    EXPECT_FALSE(lua->GetGlobal("supported").AsBool()) << "the desktop shows no on-screen keyboard";
    EXPECT_TRUE(lua->GetGlobal("lost").AsBool());
    EXPECT_TRUE(lua->GetGlobal("shown").AsBool());
    EXPECT_TRUE(lua->GetGlobal("done").AsBool());
    EXPECT_EQ(lua->GetGlobal("reopened").AsText(), "Ayla!");
    EXPECT_TRUE(lua->GetGlobal("canceled").AsBool());
}

// No member that the scripts are known to use (a checked line) is among those the
// generator left out.
TEST(ScriptSurfaceReport, LeavesOutNoCheckedMember) {
    std::vector<std::string> listed;
    for (const Entry &e : ReadSurface())
        if (!e.extra.empty()) listed.push_back(e.owner + "." + e.member + ":");
    for (const std::string &line : TypeRegistry::Get().Unconverted())
        for (const std::string &member : listed) {
            EXPECT_NE(line.rfind(member, 0), 0u) << line;
        }
}

}  // namespace
