/*
 * Gives the loader's tests their asset kind, their components and a throwaway content root. The
 * root is shared state behind static calls: a TempContent swaps it when made and puts the earlier
 * one back when destroyed, so nested ones must end in reverse order. Write and CopyFrom fill the
 * folder in between.
 */
#include "tests/engine/content/test_content.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "engine/core/component.h"

namespace qd::test {

void RegisterShapes() {
  Assets::RegisterKind<ShapeDesc, Shape>([](const ShapeDesc& d, AssetContext& ctx) -> std::shared_ptr<const Shape> {
    if (d.corners < 3) {
      ctx.Error("corners", "a shape has at least 3 corners");
      return nullptr;
    }
    return std::make_shared<const Shape>(Shape{std::string(ctx.assetName()), d.corners, d.color});
  });
  // Added ready-made, so the check on corners above does not run and 0 corners is accepted.
  Assets::Add("shape", "Circle", std::make_shared<const Shape>(Shape{"Circle", 0, Color::White()}));
}

void RegisterTestComponents() {
  RegisterComponent<Marker>();
  RegisterComponent<Health>();
  RegisterComponent<Everything>();
  RegisterComponent<Recorder>();
}

std::filesystem::path SampleContentDir() {
  const char* source = std::getenv("QD_SOURCE_DIR");
  return std::filesystem::path(source != nullptr ? source : ".") / "content" / "test";
}

TempContent::TempContent() : previousRoot_(Content::root()) {
  static int counter = 0;
  // The process id keeps parallel runs apart, the counter keeps instances within one run apart.
  dir_ = std::filesystem::temp_directory_path() /
         ("qd_content_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  Content::SetRoot(dir_.string());
}

TempContent::~TempContent() {
  Content::SetRoot(previousRoot_);
  // With an error code a failed removal is ignored; an exception leaving a destructor would end
  // the program.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TempContent::Write(const std::string& relativePath, std::string_view text) const {
  std::filesystem::path path = dir_ / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void TempContent::CopyFrom(const std::filesystem::path& directory) const {
  std::filesystem::copy(directory, dir_, std::filesystem::copy_options::recursive |
                                             std::filesystem::copy_options::overwrite_existing);
}

size_t SceneObjectCount(const World& world) {
  size_t n = 0;
  for (const auto& o : world.objects()) {
    if (o == nullptr || o->isTemplate()) continue;
    // An object's own mark is not enough: the topmost parent decides whether it is part of a
    // template.
    const GameObject* top = o.get();
    while (top->parentObject() != nullptr) top = top->parentObject();
    if (!top->isTemplate()) ++n;
  }
  return n;
}

}  // namespace qd::test
