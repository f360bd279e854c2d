#pragma once
/// Marks that tools/reflect reads: a REFLECTED class is entered in the type registry with
/// its public fields, properties, methods and enumerators. The compiler ignores them.
///
///   class REFLECTED Door : public eng::Behaviour { ... };
///   enum class REFLECTED DoorState { Closed, Open };
///   float volume() const;   // with `void volume(float)`: one property, seen as a field
///   Vec3 normalized() const;  // alone, named in lower case: a read-only property
///   HIDDEN int scratch;     // a public member kept out of the registry
///
/// A marked class template is registered once per specialization that a marked class
/// derives from, named after the template and its argument: `Singleton_Battle_BattleManager`.
/// Members whose types cannot cross the registry are listed in the build's
/// reflect-report folder.

#if defined(__clang__)
#define REFLECTED __attribute__((annotate("reflect")))
#define HIDDEN __attribute__((annotate("hidden")))
#else
#define REFLECTED
#define HIDDEN
#endif
