// The generated registry entries of the fixture types, driven through the registry's API
// as the loaders, calls by name and the script bindings use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/error.h"
#include "engine/reflect/reflect_fixtures.h"
#include "engine/reflect/type_registry.h"

namespace {

using eng::Value;
using eng::reflect::Kind;
using eng::reflect::TypeInfo;
using eng::reflect::TypeRegistry;

// Throws instead of returning null, so tests can use the result directly and a missing entry fails
// with its name.
const TypeInfo &Type(const char *name) {
    const TypeInfo *t = TypeRegistry::Get().Find(name);
    if (!t) throw eng::Error(std::string("not registered: ") + name);
    return *t;
}

// Taking a list lets a test write mixed arguments in braces, with each one turned into a Value.
Value Call(fixture::Gadget &g, const char *method, eng::Value::List args) {
    return TypeRegistry::Get().Invoke(&g, method, args);
}

TEST(TypeRegistry, EntersMarkedTypesWithNamesScopesAndBases) {
    const TypeInfo &gadget = Type("fixture.Gadget");
    EXPECT_EQ(gadget.name, "Gadget");
    EXPECT_EQ(gadget.scope, "fixture");
    EXPECT_TRUE(gadget.is_entity);
    // Entries are compared by address, since both lookups must lead to the same object and not to
    // an equal copy.
    EXPECT_EQ(&Type("Widget"), TypeRegistry::Get().Find("fixture.Widget")) << "short names find unique types";
    EXPECT_EQ(Type("Widget").base, &gadget);
    EXPECT_TRUE(Type("Widget").IsA(gadget));
    EXPECT_EQ(Type("Point").shape, TypeInfo::Shape::Record);
    EXPECT_EQ(Type("Ledger").shape, TypeInfo::Shape::Class);
    // A class that cannot be copied travels as a shared pointer, unlike a record such as Point.
    EXPECT_EQ(Type("Ledger").self_ref->kind, Kind::Shared);
    EXPECT_EQ(TypeRegistry::Get().Find("Plain"), nullptr) << "unmarked classes stay out";
    // The C++ type is a second key to the same entry, beside the registered name.
    EXPECT_EQ(TypeRegistry::Get().Find(typeid(fixture::Gadget)), &gadget);

    const TypeInfo &mood = Type("Mood");
    ASSERT_EQ(mood.enumerators.size(), 2u);
    // Enumerators are found by name and by value: Angry gives 5, and 1 gives Calm.
    EXPECT_EQ(mood.FindEnumerator("Angry")->value, 5);
    EXPECT_EQ(mood.EnumeratorName(1), "Calm");
}

TEST(TypeRegistry, ListsPublicFieldsAndPropertiesButNotHiddenOnes) {
    const TypeInfo &gadget = Type("Gadget");
    // The property flag separates a getter, with or without a setter, from a plain data member.
    // Volume has both accessors and is writable; summary has a getter alone and is not; limit is a
    // field but const.
    const struct {
        const char *name;
        Kind kind;
        bool property, writable;
    } cases[] = {
        {"count", Kind::Int, false, true},          {"limit", Kind::Int, false, false},
        {"ratio", Kind::Float, false, true},        {"title", Kind::Text, false, true},
        {"info", Kind::Record, false, true},        {"numbers", Kind::List, false, true},
        {"scores", Kind::Map, false, true},         {"maybe", Kind::Optional, false, true},
        {"bytes", Kind::Bytes, false, true},        {"partner", Kind::Object, false, true},
        {"onChanged", Kind::Callback, false, true}, {"anything", Kind::Value, false, true},
        {"volume", Kind::Float, true, true},        {"summary", Kind::Text, true, false},
        {"hook", Kind::Callback, false, true},
    };
    for (const auto &c : cases) {
        const eng::reflect::Field *f = gadget.FindField(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->type->kind, c.kind) << c.name;
        EXPECT_EQ(f->is_property(), c.property) << c.name;
        EXPECT_EQ(f->writable, c.writable) << c.name;
    }
    EXPECT_TRUE(gadget.FindField("created")->is_static);
    // Absent for three reasons: marked hidden, of a type that cannot be converted, and private.
    for (const char *absent : {"secret", "raw", "volume_"})
        EXPECT_EQ(gadget.FindField(absent), nullptr) << absent;
    EXPECT_EQ(gadget.FindMethod("Internal"), nullptr);
    EXPECT_NE(gadget.FindMethod("Later"), nullptr) << "a std::function parameter takes a callback";
    EXPECT_EQ(gadget.FindMethod("volume"), nullptr) << "a property is not also a method";
}

// A mark, not the name's case, makes a property: read-only, write-only, or of a non-const
// getter; another mark gives the name scripts call.
TEST(TypeRegistry, MarkedMembersArePropertiesOfTheirKind) {
    const TypeInfo &gadget = Type("Gadget");
    const struct {
        const char *name;
        bool readable, writable;
    } cases[] = {{"IsFull", true, false}, {"Reads", true, false}, {"Target", false, true}};
    for (const auto &c : cases) {
        const eng::reflect::Field *f = gadget.FindField(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_TRUE(f->is_property()) << c.name;
        EXPECT_EQ(f->readable, c.readable) << c.name;
        EXPECT_EQ(f->writable, c.writable) << c.name;
        // A marked member is entered as a field alone, so the same name must not turn up among the
        // methods.
        EXPECT_EQ(gadget.FindMethod(c.name), nullptr) << c.name;
    }
    fixture::Gadget g;
    // The count now equals the limit of 10, which makes IsFull true.
    g.count = 10;
    EXPECT_TRUE(gadget.FindField("IsFull")->get_value(&g).AsBool());
    // This getter changes the object: the first read raises the counter from 0 to 1, so reading it
    // once more would give 2.
    EXPECT_EQ(gadget.FindField("Reads")->get_value(&g).AsInt(), 1);
    gadget.FindField("Target")->set_value(&g, Value(5));
    EXPECT_EQ(g.target, 5);
    // A write-only property has an empty getter, so code that reads fields has to look at readable
    // or at the getter first.
    EXPECT_EQ(gadget.FindField("Target")->get_value, nullptr);
    // The method is entered under its script name only; its C++ name finds nothing.
    EXPECT_EQ(gadget.FindMethod("Reply"), nullptr);
    EXPECT_EQ(Call(g, "Answer", {}).AsInt(), 42);
    // The call reaches the overload that takes the class name as text, which stands in for the
    // template argument that a call by name cannot give.
    EXPECT_EQ(Call(g, "Kind", {Value("fixture.Gadget")}).AsText(), "fixture.Gadget");
}

TEST(TypeRegistry, ReportsMembersItCannotConvert) {
    // Lines begin with the full member name and a colon, so finding the name at position 0 is a
    // test for a prefix. The colon keeps a longer member name from matching.
    const auto &lines = TypeRegistry::Get().Unconverted();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string &l) {
        return l.rfind("fixture.Gadget.Kind:", 0) == 0;
    })) << "a template with an overload by class name is not left out";
    for (const char *member : {"fixture.Gadget.raw:", "fixture.Gadget.Queue:", "fixture.Gadget.Typed:"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) {
            return l.rfind(member, 0) == 0;
        })) << member;
}

TEST(TypeRegistry, InvokesByNameChoosingOverloadsAndDefaults) {
    fixture::Gadget g;
    g.count = 1;
    // The count of 1 is part of the sum: 2 + 3 + 1 = 6, and with the default second argument 2 +
    // 10 + 1 = 13.
    EXPECT_EQ(Call(g, "Add", {2, 3}).AsInt(), 6);
    EXPECT_EQ(Call(g, "Add", {2}).AsInt(), 13) << "the C++ default fills the rest";
    EXPECT_EQ(Call(g, "Add", {"a", "b"}).AsText(), "ab") << "overload chosen by argument kind";
    EXPECT_EQ(Call(g, "Twice", {21}).AsInt(), 42);
    // The inner list is wrapped in a Value to make it one argument; without the wrapping, its
    // elements would be three separate arguments.
    EXPECT_EQ(Call(g, "Join", {Value(Value::List{"a", "b", "c"})}).AsText(), "a,b,c");
    EXPECT_EQ(Call(g, "Join", {Value(Value::List{"a", "b"}), "-"}).AsText(), "a-b");
    EXPECT_EQ(Call(g, "Sum", {Value(Value::List{1, 2, 3})}).AsInt(), 6);
    Call(g, "Touch", {});
    EXPECT_EQ(g.count, 2);
    Call(g, "SetMood", {"Angry"});
    EXPECT_EQ(g.info.mood, fixture::Mood::Angry) << "enumerators by name";
    // A record is passed boxed and comes back boxed. Unbox gives a pointer, null when the type
    // does not match, so it is checked before use.
    Value moved = Call(g, "Offset", {Value::Box(fixture::Point(1, 2, 3)), 1.5});
    ASSERT_NE(moved.Unbox<fixture::Point>(), nullptr);
    EXPECT_FLOAT_EQ(moved.Unbox<fixture::Point>()->x, 2.5f);
    // The list fills x with 1 and y with 2, and the offset of 1 then moves x to 2.
    Value fromList = Call(g, "Offset", {Value(Value::List{1, 2}), 1});
    EXPECT_FLOAT_EQ(fromList.Unbox<fixture::Point>()->x, 2) << "a record from a list of its fields";
}

TEST(TypeRegistry, InheritedMethodsAndHidingByName) {
    fixture::Widget w;
    // The base's Add would accept one argument too and give 2 + 10 + 0 = 12. The result of 200
    // shows that it was not considered.
    EXPECT_EQ(TypeRegistry::Get().Invoke(&w, "Add", Value::List{2}).AsInt(), 200)
        << "the derived Add hides the base's";
    EXPECT_EQ(TypeRegistry::Get().Invoke(&w, "Twice", Value::List{4}).AsInt(), 8) << "inherited";
    fixture::Plain p;
    // An object of an unregistered class is treated as its closest registered base, so calls by
    // name still work on it.
    EXPECT_EQ(TypeRegistry::Get().DynamicType(&p), &Type("Widget")) << "nearest registered class";
    EXPECT_EQ(TypeRegistry::Get().DynamicType(&w), &Type("Widget"));
}

TEST(TypeRegistry, WrongCallsThrowErrorsNamingTheMember) {
    fixture::Gadget g;
    // The expected texts are matched as parts of the message, so wording may follow them. They
    // cover an unknown method, too few and too many arguments, a bool where an int is wanted, an
    // unknown enumerator, and null for a reference parameter.
    const struct {
        const char *method;
        eng::Value::List args;
        const char *message;
    } cases[] = {
        {"Missing", {}, "fixture.Gadget.Missing: no such method"},
        {"Add", {}, "fixture.Gadget.Add: no overload"},
        {"Add", {1, 2, 3}, "fixture.Gadget.Add: no overload"},
        {"Add", {true, 2}, "fixture.Gadget.Add: no overload"},
        {"SetMood", {"Sleepy"}, "fixture.Gadget.SetMood: argument 1"},
        {"Pair", {Value()}, "fixture.Gadget.Pair: argument 1: null"},
    };
    for (const auto &c : cases) {
        try {
            Call(g, c.method, c.args);
            // Reached only if the call returned normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.method << " did not throw";
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TypeRegistry, OutParametersComeBackAfterTheResult) {
    fixture::Gadget g;
    const eng::reflect::MethodGroup *split = Type("Gadget").FindMethod("Split");
    ASSERT_NE(split, nullptr);
    const eng::reflect::Method &m = split->overloads.at(0);
    // Only the input counts as passed: the method has three parameters, and two of them are
    // outputs.
    EXPECT_EQ(m.passed, 1);
    EXPECT_TRUE(m.params[1].out);
    Value in[] = {Value(7)};
    eng::reflect::ValueArgs args(in);
    m.invoke(static_cast<eng::Entity *>(&g), args);
    // The return value comes first, then the outputs in the order of the parameters. For 7 that is
    // false because it is odd, then 7 / 2 = 3, then the text.
    ASSERT_EQ(args.results.size(), 3u);
    EXPECT_EQ(args.results[0].AsBool(true), false);
    EXPECT_EQ(args.results[1].AsInt(), 3);
    EXPECT_EQ(args.results[2].AsText(), "7");
}

TEST(TypeRegistry, FieldsReadAndWriteThroughValuesAndAddresses) {
    fixture::Gadget g, other;
    const TypeInfo &t = Type("Gadget");
    // The accessors take an untyped pointer, so the object is first turned into its Entity base,
    // as for the methods invoked directly in other tests.
    void *self = static_cast<eng::Entity *>(&g);
    t.FindField("title")->set_value(self, "hello");
    t.FindField("volume")->set_value(self, -3.0);
    EXPECT_EQ(g.title, "hello");
    EXPECT_EQ(g.volume(), 0) << "a property write goes through the setter";
    // Computed from the title just written and a count that is still 0.
    EXPECT_EQ(t.FindField("summary")->get_value(self).AsText(), "hello:0");
    t.FindField("partner")->set_value(self, eng::Handle<fixture::Gadget>(&other));
    EXPECT_EQ(g.partner.Get(), &other);
    EXPECT_EQ(t.FindField("partner")->get_value(self).AsEntity().Get(), &other);
    t.FindField("numbers")->set_value(self, Value::List{4, 5});
    EXPECT_EQ(g.numbers, (std::vector<int>{4, 5}));
    // A map is written as a list of pairs, where each pair is itself a list of key and value.
    t.FindField("scores")->set_value(self, Value::List{Value(Value::List{"a", 1})});
    EXPECT_EQ(*g.scores.get("a"), 1);
    // Null empties an optional, while a plain value fills it.
    t.FindField("maybe")->set_value(self, Value());
    EXPECT_FALSE(g.maybe.has_value());
    t.FindField("maybe")->set_value(self, 4);
    EXPECT_EQ(g.maybe, 4);
    // Text is refused for an int field with an error and is not turned into a number.
    EXPECT_THROW(t.FindField("count")->set_value(self, "text"), eng::Error);
    EXPECT_EQ(t.FindField("limit")->set_value, nullptr) << "a const field has no setter";

    // A write through the field's address reaches the record inside the object.
    const eng::reflect::Field *info = t.FindField("info");
    // The address of one level serves as the object of the next: gadget, then info, then cPos,
    // whose x is set last. Nothing is copied on the way, so the change shows in the gadget itself.
    void *record = info->address(self);
    const TypeInfo &infoType = *info->type->info;
    void *pos = infoType.FindField("cPos")->address(record);
    infoType.FindField("cPos")->type->info->FindField("x")->set_value(pos, 1.0);
    EXPECT_FLOAT_EQ(g.info.cPos.x, 1);

    // Lists through their element operations.
    const eng::reflect::Field *path = infoType.FindField("path");
    void *list = path->address(record);
    // The new size of 2 makes 0 and 1 the valid indexes. The access to 1 succeeds, and the one to
    // 2 below must throw instead of reading past the end.
    path->type->list_resize(list, 2);
    path->type->element->info->FindField("y")->set_value(path->type->list_at(list, 1), 9.0);
    EXPECT_FLOAT_EQ(g.info.path.at(1).y, 9);
    EXPECT_THROW(path->type->list_at(list, 2), eng::Error);
}

TEST(TypeRegistry, BaseFieldsOfARecordAreWrittenThroughTheBase) {
    fixture::Sign sign;
    const eng::reflect::TypeRef &type = *Type("Sign").self_ref;
    // A list fills the base's fields before the derived ones: 7 goes to width and the text to the
    // sign's own field.
    type.from_value(&sign, Value::List{7, "exit"});
    EXPECT_EQ(sign.width, 7);
    EXPECT_EQ(sign.text, "exit");
    const eng::reflect::Field *width = Type("Sign").FindField("width");
    // The width belongs to the plain base, which does not start at the sign's own address because
    // the sign has virtual functions. FieldSelf shifts the pointer to that base; with the
    // unshifted one the write would land on other bytes of the sign.
    width->set_value(Type("Sign").FieldSelf(&sign, *width), 9);
    EXPECT_EQ(sign.width, 9);
}

TEST(TypeRegistry, StaticFieldsAndConstructors) {
    const TypeInfo &gadget = Type("Gadget");
    // A static field needs no object, so null is passed. The value stays at 3 after the test, as
    // the member is shared by the whole program.
    gadget.FindField("created")->set_value(nullptr, 3);
    EXPECT_EQ(fixture::Gadget::created, 3);
    const eng::reflect::Field *kind = gadget.FindField("kKind");
    ASSERT_NE(kind, nullptr) << "a static text constant";
    EXPECT_FALSE(kind->writable);
    EXPECT_EQ(kind->get_value(nullptr).AsText(), "gadget");

    const TypeInfo &point = Type("Point");
    // The default constructor is not in the list, so the single entry is the one taking
    // coordinates. It requires two arguments because z has a default.
    ASSERT_EQ(point.constructors.size(), 1u);
    EXPECT_EQ(point.constructors[0].required, 2);
    Value in[] = {Value(1), Value(2)};
    eng::reflect::ValueArgs args(in);
    // A constructor runs without an object and leaves the new one as its single result.
    point.constructors[0].invoke(nullptr, args);
    ASSERT_EQ(args.results.size(), 1u);
    EXPECT_FLOAT_EQ(args.results[0].Unbox<fixture::Point>()->y, 2);

    const TypeInfo &ledger = Type("Ledger");
    Value start[] = {Value(5)};
    eng::reflect::ValueArgs made(start);
    ledger.constructors.at(0).invoke(nullptr, made);
    // The result holds a shared pointer, so the box is opened as that type and not as the class
    // itself.
    auto object = made.results.at(0).Unbox<std::shared_ptr<fixture::Ledger>>();
    ASSERT_NE(object, nullptr);
    // Ledger is no entity, so the call names its type explicitly beside the raw pointer. The total
    // goes from 5 to 7.
    TypeRegistry::Get().Invoke(object->get(), ledger, "Deposit", std::vector<Value>{Value(2)});
    EXPECT_EQ((*object)->total, 7);

    // The untyped pointer stands for the Entity base, so the way back goes through Entity before
    // Gadget. The caller owns the object and hands it to destroy.
    void *fresh = gadget.create();
    EXPECT_EQ(static_cast<fixture::Gadget *>(static_cast<eng::Entity *>(fresh))->count, 0);
    gadget.destroy(fresh);
}

/// A stand-in for a script function: records its calls and answers a sum.
class FakeScript final : public eng::reflect::ScriptFunction {
public:
    explicit FakeScript(std::uintptr_t key) : key_(key) {}
    std::vector<eng::Value::List> calls;
    eng::Value Call(std::span<const eng::Value> args) override {
        // The span only views the caller's arguments, so they are copied to be checked after the
        // call.
        calls.emplace_back(args.begin(), args.end());
        std::int64_t sum = 0;
        for (const Value &v : args) sum += v.AsInt();
        return Value(sum);
    }
    // The three keys together identify a script function. Two of them are constant here, so two of
    // these objects count as the same function exactly when their keys from the constructor match.
    std::uintptr_t owner_key() const override { return 1; }
    std::uintptr_t function_key() const override { return key_; }
    std::uintptr_t self_key() const override { return 0; }

private:
    std::uintptr_t key_;
};

TEST(TypeRegistry, CallbacksWrapScriptFunctionsWithTheirIdentity) {
    fixture::Gadget g;
    const eng::reflect::TypeRef &type = *Type("Gadget").FindField("onChanged")->type;
    auto script = std::make_shared<FakeScript>(42);
    // Fills the callback at the given address, so firing the gadget's own member reaches the
    // script.
    type.make_callback(&g.onChanged, script);
    g.Fire(5);
    ASSERT_EQ(script->calls.size(), 1u);
    EXPECT_EQ(script->calls[0].at(0).AsInt(), 5);

    eng::Callback<void(int)> same;
    // A different object with the same keys: equality must come from the function's identity and
    // not from the pointer that wraps it. Removing a listener depends on this, since the script
    // may be wrapped anew.
    type.make_callback(&same, std::make_shared<FakeScript>(42));
    EXPECT_TRUE(same == g.onChanged) << "one script function makes equal callbacks";

    // A callback with a result, handed in through a method parameter.
    const eng::reflect::Method &remember = Type("Gadget").FindMethod("Remember")->overloads.at(0);
    const eng::reflect::TypeRef &fnType = *remember.params[0].type;
    ASSERT_EQ(fnType.params.size(), 2u);
    eng::Callback<int(int, int)> fn;
    fnType.make_callback(&fn, script);
    // The callback is boxed under its exact C++ type, as the parameter expects it.
    Value in[] = {Value::Box(fn)};
    eng::reflect::ValueArgs args(in);
    remember.invoke(static_cast<eng::Entity *>(&g), args);
    // The script adds its arguments, so 3 and 4 give 7. Had the callback not been stored, Combine
    // would give -1.
    EXPECT_EQ(g.Combine(3, 4), 7);

    Value callArgs[] = {Value(8)};
    // The script answers 8, but the callback's type returns void, so the caller gets null.
    EXPECT_TRUE(type.call_callback(&g.onChanged, std::span<const Value>(callArgs)).is_null());
    EXPECT_EQ(script->calls.back().at(0).AsInt(), 8);
    EXPECT_TRUE(std::find(TypeRegistry::Get().CallbackTypes().begin(),
                          TypeRegistry::Get().CallbackTypes().end(),
                          &fnType) != TypeRegistry::Get().CallbackTypes().end());
}

TEST(TypeRegistry, DestroyedObjectsAreRefusedAsArguments) {
    fixture::Gadget g;
    auto other = std::make_unique<fixture::Gadget>();
    eng::Handle<fixture::Gadget> handle(other.get());
    // Destroys the gadget while the handle to it remains. The call has to fail before Pair, which
    // takes a reference, could be entered with a dead object.
    other.reset();
    EXPECT_THROW(Call(g, "Pair", {Value(handle)}), eng::Error);
    // A null object is refused in the same way. The cast gives the null pointer the entity type
    // that selects this form of Invoke.
    EXPECT_THROW(TypeRegistry::Get().Invoke(static_cast<eng::Entity *>(nullptr), "Touch", Value::List{}),
                 eng::Error);
}

}  // namespace

namespace {

TEST(TypeRegistry, SpecializationsOfMarkedTemplatesAreRegisteredByName) {
    // The registered name joins the template's name, the argument's scope and the argument with
    // underscores.
    const TypeInfo &keeper = Type("Keeper_fixture_Clock");
    EXPECT_EQ(Type("Clock").base, &keeper);
    const eng::reflect::Field *inst = keeper.FindField("Inst");
    ASSERT_NE(inst, nullptr)
        << "a static getter and setter, one through a using-declaration, make a property";
    EXPECT_TRUE(inst->is_static);
    EXPECT_TRUE(inst->is_property());
    fixture::Clock clock;
    fixture::Clock::current = &clock;
    // The property is static, so it is read without an object and gives the current clock.
    EXPECT_EQ(inst->get_value(nullptr).AsEntity().Get(), &clock);
    clock.level = 4;
    EXPECT_EQ(TypeRegistry::Get().Invoke(&clock, "Level", Value::List{}).AsInt(), 4)
        << "inherited from the template";
    // The lookup goes on into the bases: the field is declared in the template, not in the clock.
    EXPECT_NE(Type("Clock").FindField("level"), nullptr);
    // The static pointer outlives this test while the clock is a local, so it is cleared before
    // the clock goes.
    fixture::Clock::current = nullptr;
}

}  // namespace
