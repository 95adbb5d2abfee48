#pragma once
// For the content loader's tests: component classes and an asset kind made for them, and a
// content root in a temporary folder.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace qd::test {

struct Shape {
  static constexpr std::string_view kAssetKind = "shape";
  std::string name;
  int corners = 0;
  Color color;
};

struct ShapeDesc {
  static constexpr std::string_view TypeName() { return "ShapeDesc"; }
  int corners = 3;
  Color color = Color::White();
  static void DescribeFields(FieldList<ShapeDesc>& f) { f.Add("corners", &ShapeDesc::corners).Add("color", &ShapeDesc::color); }
};

// The "shape" kind (a shape has at least 3 corners) and the built-in shape "Circle".
void RegisterShapes();

struct Stats {
  static constexpr std::string_view TypeName() { return "Stats"; }
  int hp = 10;
  float speed = 1;
  std::vector<Color> tints;
  static void DescribeFields(FieldList<Stats>& f) {
    f.Add("hp", &Stats::hp).Limit(0, 1000).Add("speed", &Stats::speed).Limit(-10, 10.5).Add("tints", &Stats::tints).MaxCount(4);
  }
};

class Marker : public Component {
  QD_COMPONENT(Marker)

 public:
  int id = 0;
  Ref<Marker> partner;
  static void DescribeFields(FieldList<Marker>& f) { f.Add("id", &Marker::id).Add("partner", &Marker::partner); }
};

class Health : public Component {
  QD_COMPONENT(Health)

 public:
  int lives = 5;
  Ref<Marker> weakSpot;
  Ref<GameObject> owner;
  static void DescribeFields(FieldList<Health>& f) {
    f.Add("lives", &Health::lives).Add("weakSpot", &Health::weakSpot).Add("owner", &Health::owner);
  }
};

// A field of every kind the loader fills.
class Everything : public Component {
  QD_COMPONENT(Everything)

 public:
  bool flag = false;
  int count = 7;
  float speed = 1.5f;
  std::string label = "default";
  Vec2 size{1, 1};
  Vec3 offset{9, 9, 9};
  Quat turn = kIdentityRotation;
  Color tint = Color::Black();
  Color hexTint = Color::Black();
  LayerMask mask;
  LayerMask bitsMask;
  Ref<GameObject> target;
  Ref<Marker> marker;
  Ref<Marker> firstMarker;
  std::shared_ptr<const Shape> shape;
  std::shared_ptr<const Shape> listedShape;
  std::shared_ptr<const Shape> builtInShape;
  std::vector<int> numbers;
  Stats stats;
  std::vector<Stats> waves;
  std::vector<Ref<GameObject>> targets;
  Ref<GameObject> prefab;
  Ref<GameObject> prefabHead;
  int untouched = 42;  // never in a file: keeps its default

  static void DescribeFields(FieldList<Everything>& f) {
    f.Add("flag", &Everything::flag).Add("count", &Everything::count).Add("speed", &Everything::speed);
    f.Add("label", &Everything::label).Add("size", &Everything::size).Add("offset", &Everything::offset);
    f.Add("turn", &Everything::turn).Add("tint", &Everything::tint).Add("hexTint", &Everything::hexTint);
    f.Add("mask", &Everything::mask).Add("bitsMask", &Everything::bitsMask).Add("target", &Everything::target);
    f.Add("marker", &Everything::marker).Add("firstMarker", &Everything::firstMarker);
    f.Add("shape", &Everything::shape).Add("listedShape", &Everything::listedShape);
    f.Add("builtInShape", &Everything::builtInShape).Add("numbers", &Everything::numbers);
    f.Add("stats", &Everything::stats).Add("waves", &Everything::waves).Add("targets", &Everything::targets);
    f.Add("prefab", &Everything::prefab).Add("prefabHead", &Everything::prefabHead);
    f.Add("untouched", &Everything::untouched);
  }
};

// Records its label at awake and destroy, to show what ran and that settings came first.
class Recorder : public Component {
  QD_COMPONENT(Recorder)

 public:
  std::string label;
  static inline std::vector<std::string> log;
  static void DescribeFields(FieldList<Recorder>& f) { f.Add("label", &Recorder::label); }
  void Awake() override { log.push_back("awake " + label); }
  void Start() override { log.push_back("start " + label); }
  void OnDestroy() override { log.push_back("destroy " + label); }
};

void RegisterTestComponents();

// <source tree>/content/test: the loader's sample scene, templates and shapes.
[[nodiscard]] std::filesystem::path SampleContentDir();

// A content root in a fresh temporary folder for the life of the object; the previous root
// comes back afterwards.
class TempContent {
 public:
  TempContent();
  ~TempContent();
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& relativePath, std::string_view text) const;
  void CopyFrom(const std::filesystem::path& directory) const;
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::string previousRoot_;
};

// Objects of the world's scene (not templates, not their parts).
[[nodiscard]] size_t SceneObjectCount(const World& world);

}  // namespace qd::test
