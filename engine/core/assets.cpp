/*
 * Keeps the process-wide tables of assets by kind and name, and of the kinds that can be built.
 * Assets are held as untyped shared pointers, so replacing or clearing one leaves it alive for
 * those still holding it. Nothing here takes a lock.
 */
#include "engine/core/assets.h"

#include <map>

namespace qd {
namespace {

using NameTable = std::map<std::string, std::shared_ptr<const void>, std::less<>>;

std::map<std::string, NameTable, std::less<>>& Store() {
  static std::map<std::string, NameTable, std::less<>> store;
  return store;
}

std::map<std::string, AssetKind, std::less<>>& Kinds() {
  static std::map<std::string, AssetKind, std::less<>> kinds;
  return kinds;
}

// Grows with each Add and Clear, even when Add stores the same asset again; registering a kind
// leaves it alone.
uint64_t g_version = 0;  // see Assets::version()

}  // namespace

uint64_t Assets::version() { return g_version; }

void Assets::Add(std::string_view kind, std::string_view name, std::shared_ptr<const void> asset) {
  ++g_version;
  auto& store = Store();
  auto it = store.find(kind);
  if (it == store.end()) it = store.emplace(std::string(kind), NameTable{}).first;
  it->second.insert_or_assign(std::string(name), std::move(asset));
}

std::shared_ptr<const void> Assets::Find(std::string_view kind, std::string_view name) {
  const auto& store = Store();
  auto it = store.find(kind);
  if (it == store.end()) return nullptr;
  auto found = it->second.find(name);
  return found == it->second.end() ? nullptr : found->second;
}

std::vector<std::string> Assets::Names(std::string_view kind) {
  std::vector<std::string> out;
  const auto& store = Store();
  auto it = store.find(kind);
  if (it == store.end()) return out;
  for (const auto& [name, asset] : it->second) {
    // A name stored with a null asset is left out, as Find could not give anything for it.
    if (asset != nullptr) out.push_back(name);
  }
  return out;
}

void Assets::Clear() {
  ++g_version;
  Store().clear();
}

void Assets::RegisterKindErased(AssetKind kind) {
  // Copied out before kind is moved from.
  std::string key = kind.kind;
  Kinds().insert_or_assign(std::move(key), std::move(kind));
}

const AssetKind* Assets::FindKind(std::string_view kind) {
  const auto& kinds = Kinds();
  // The pointer stays valid as other kinds are added, since map elements do not move.
  auto it = kinds.find(kind);
  return it == kinds.end() ? nullptr : &it->second;
}

std::shared_ptr<const void> AssetContext::Load(std::string_view kind, std::string_view name) {
  return Assets::Find(kind, name);
}

}  // namespace qd
