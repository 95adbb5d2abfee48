#pragma once
// Assets: shared, immutable data that components point at (meshes, materials, sound
// clips, animation clips...), kept process-wide by kind and name.
//
//   Assets::Add("mesh", "box", MakeBoxMesh());            // built-ins, by the module that makes them
//   std::shared_ptr<const Mesh> m = Assets::Get<Mesh>("box");   // kind from Mesh::kAssetKind
//
// Kinds described in content files register a builder. The content loader fills a
// described record (Desc) from content/<kinds>/<name>.json, or from the entry <name> of
// the list file content/<kinds>.json, and the builder turns it into the asset:
//
//   Assets::RegisterKind<SoundDesc, AudioClip>(
//       [](const SoundDesc& d, AssetContext& ctx) -> std::shared_ptr<const AudioClip> {
//         if (d.durationSec <= 0) { ctx.Error("durationSec", "must be above 0"); return nullptr; }
//         return std::make_shared<const AudioClip>(SynthesizeClip(d));
//       });
//
// Everything here is for the main thread, at load and set-up time (look-ups allocate a
// little); a frame in steady play keeps the shared pointers it was given.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/reflect.h"

namespace qd {

// What an asset builder can report about the description it was given.
class AssetContext {
 public:
  virtual ~AssetContext() = default;
  [[nodiscard]] virtual std::string_view assetName() const = 0;
  // A problem with the description. `field` names the described field it concerns, or is
  // empty for the description as a whole. The load fails and nothing is stored.
  // `field` may be a path below the description, split by '/' ("tracks/0/rotation").
  virtual void Error(std::string_view field, std::string reason) = 0;
  // Another asset this one is made from (a controller's clips): the stored one, or, while
  // content loads, the one described there, loaded now; its problems are reported on this
  // description. Null when there is none or it has errors.
  [[nodiscard]] virtual std::shared_ptr<const void> Load(std::string_view kind, std::string_view name);
  template <class T>
  [[nodiscard]] std::shared_ptr<const T> Load(std::string_view name) {
    return std::static_pointer_cast<const T>(Load(T::kAssetKind, name));
  }
};

// A kind of asset that content files describe, as the content loader sees it.
struct AssetKind {
  std::string kind;                       // T::kAssetKind
  const TypeDesc* description = nullptr;  // the Desc record's fields
  // Makes a default Desc and lets `fill` write its described fields; when that succeeds,
  // builds the asset from it. Null when the description had errors or nothing was built.
  std::function<std::shared_ptr<const void>(const std::function<bool(void* desc)>& fill, AssetContext& context)>
      build;
};

class Assets {
 public:
  // Stores (or replaces) the asset `name` of `kind`.
  static void Add(std::string_view kind, std::string_view name, std::shared_ptr<const void> asset);
  // The stored asset, or null.
  [[nodiscard]] static std::shared_ptr<const void> Find(std::string_view kind, std::string_view name);
  template <class T>
  [[nodiscard]] static std::shared_ptr<const T> Get(std::string_view name) {
    static_assert(detail::HasAssetKind<T>::value, "Assets::Get<T> needs T::kAssetKind");
    return std::static_pointer_cast<const T>(Find(T::kAssetKind, name));
  }
  // Names of the stored assets of `kind`, sorted (for messages and tools).
  [[nodiscard]] static std::vector<std::string> Names(std::string_view kind);
  // Drops every stored asset (registered kinds stay, like registered component classes).
  static void Clear();
  // Changes whenever an asset is stored or the store is cleared: what was made ready for
  // the stored assets (a renderer's shaders) is redone when it moves.
  [[nodiscard]] static uint64_t version();

  template <class Desc, class T>
  static void RegisterKind(std::function<std::shared_ptr<const T>(const Desc&, AssetContext&)> build);
  // The registered kind, or null.
  [[nodiscard]] static const AssetKind* FindKind(std::string_view kind);

 private:
  static void RegisterKindErased(AssetKind kind);
};

template <class Desc, class T>
void Assets::RegisterKind(std::function<std::shared_ptr<const T>(const Desc&, AssetContext&)> build) {
  static_assert(detail::HasAssetKind<T>::value, "an asset kind needs T::kAssetKind");
  static_assert(detail::HasDescribeFields<Desc>::value,
                "an asset description needs static DescribeFields(FieldList<Desc>&) and TypeName()");
  static_assert(std::is_default_constructible_v<Desc>, "an asset description starts from its defaults");
  AssetKind k;
  k.kind = std::string(T::kAssetKind);
  k.description = &TypeOf<Desc>();
  k.build = [build = std::move(build)](const std::function<bool(void*)>& fill,
                                       AssetContext& context) -> std::shared_ptr<const void> {
    Desc desc{};
    if (!fill(&desc)) return nullptr;
    return build(desc, context);
  };
  RegisterKindErased(std::move(k));
}

}  // namespace qd
