#pragma once
/// Marks that tools/reflect reads: a REFLECTED class is entered in the type registry with
/// its public fields, properties, methods and enumerators. The compiler ignores them.
///
///   class REFLECTED Door : public eng::Behaviour { ... };
///   enum class REFLECTED DoorState { Closed, Open };
///   float volume() const;   // with `void volume(float)`: one property, seen as a field
///   HIDDEN int scratch;     // a public member kept out of the registry

#if defined(__clang__)
#define REFLECTED __attribute__((annotate("reflect")))
#define HIDDEN __attribute__((annotate("hidden")))
#else
#define REFLECTED
#define HIDDEN
#endif
