#pragma once
// The core's scene classes by name only, for headers that pass them by pointer or
// reference. A file that calls into one includes its own header (a Ref<T> member needs
// object.h, which is small).
namespace qd {

class Object;
class GameObject;
class Component;
class Transform;
class World;
class WorldSystem;
class Input;
class RoutineScheduler;
struct TimeState;
struct ComponentType;
template <class T>
class Ref;

}  // namespace qd
