#pragma once
/// Marks that tools/reflect reads: a REFLECTED class is entered in the type registry with
/// its public fields, properties, methods and enumerators. The compiler ignores them.
///
///   class REFLECTED Door : public eng::Behaviour { ... };
///   enum class REFLECTED DoorState { Closed, Open };
///   float volume() const;   // with `void volume(float)`: one property, seen as a field
///   Vec3 normalized() const;  // alone, named in lower case: a read-only property
///   PROPERTY bool IsDead() const;        // marked: a property whatever its case or constness
///   PROPERTY void DataC(int position);   // a marked setter alone: a write-only property
///   HIDDEN int scratch;     // a public member kept out of the registry
///   SCRIPT_NAME(Inst) static std::shared_ptr<Tables> Shared();  // scripts call it "Inst"
///   SCRIPTED void PlayCue(const std::string &name);  // scripts get the marked members alone
///   READ_ONLY static inline std::string dataFolder;  // read, never assigned, by scripts
///
/// A class whose members carry SCRIPTED gives scripts exactly those members (fields,
/// properties, single overloads); content, cloning and calls by name keep every member. A
/// READ_ONLY field or property is registered without its setter.
///
/// Any other member function is a method. A member template reaches scripts through a
/// plain overload of the same name that takes the class by name (scripts pass the class
/// table or its name); a template without one is listed in the report unless HIDDEN.
///
/// A marked class template is registered once per specialization that a marked class
/// derives from, named after the template and its argument: `Singleton_Battle_BattleManager`.
/// Members whose types cannot cross the registry are listed in the build's
/// reflect-report folder.

#if defined(__clang__)
#define REFLECTED __attribute__((annotate("reflect")))
#define HIDDEN __attribute__((annotate("hidden")))
#define PROPERTY __attribute__((annotate("property")))
#define SCRIPT_NAME(name) __attribute__((annotate("script-name:" #name)))
#define SCRIPTED __attribute__((annotate("scripted")))
#define READ_ONLY __attribute__((annotate("read-only")))
#else
#define REFLECTED
#define HIDDEN
#define PROPERTY
#define SCRIPT_NAME(name)
#define SCRIPTED
#define READ_ONLY
#endif
