// The OpenGL backend: OpenGL 3.3 core, or OpenGL ES 3.0 / WebGL 2, with the same code
// and shaders (only the shaders' version line differs).
//
//   1. Programs and GPU resources (meshes, textures, streamed buffers)
//   2. The frame: shadow map (or flat shadows), scene, effects, post pass (or the stretch
//      of a 3D view drawn smaller), overlay
//   3. Read-back and graphics memory
//   4. Getting ready while a scene loads
#include "engine/render/gl_backend.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/flat_shadow.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace qd {
namespace {

// ==== 1. Programs and GPU resources =====================================================

// `defines` (lines of #define) go between the version line and the source.
GLuint Compile(GLenum kind, const char* preamble, const char* defines, const char* source, std::string* error) {
  GLuint s = glCreateShader(kind);
  const char* parts[] = {preamble, defines, source};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error != nullptr) *error = std::string("shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* preamble, const char* vertex, const char* fragment, std::string* error,
            const char* defines = "") {
  GLuint vs = Compile(GL_VERTEX_SHADER, preamble, defines, vertex, error);
  if (vs == 0) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, preamble, defines, fragment, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error != nullptr) *error = std::string("shader program did not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

bool IsSoftwareRasteriser() {
#ifdef __EMSCRIPTEN__
  // WebGL names no renderer ("WebKit WebGL"); the browser's debugging extension does
  // (Chromium's software WebGL: "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...").
  return EM_ASM_INT({
    var info = GLctx.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    return /SwiftShader|llvmpipe|softpipe/i.test(name) ? 1 : 0;
  }) != 0;
#else
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view r = renderer != nullptr ? renderer : "";
  return r.find("llvmpipe") != std::string_view::npos || r.find("softpipe") != std::string_view::npos;
#endif
}

// The mesh program's variants, linked when first drawn with.
struct MeshVariant {
  bool unlit = false, shadows = false, gradient = false;
  int fog = 0;  // 0 none, 1 linear, 2 exponential, 3 squared
  [[nodiscard]] int Key() const { return (unlit ? 1 : 0) | (shadows ? 2 : 0) | (gradient ? 4 : 0) | fog << 3; }
};
constexpr int kMeshVariants = 32;

struct MeshProgram {
  GLuint id = 0;
  GLint viewProj = -1, shadowVP = -1, boundsY = -1, lightDir = -1, lightColor = -1, ambient = -1, shadowMap = -1;
  GLint fogColor = -1, fogParams = -1;
  uint64_t frameSet = 0;  // the frame whose scene uniforms it holds
  bool failed = false;
};

bool LinkMeshProgram(const char* preamble, MeshVariant v, MeshProgram& m, std::string* error) {
  std::string defines = "#define QD_FOG " + std::to_string(v.fog) + "\n";
  if (v.unlit) defines += "#define QD_UNLIT\n";
  if (v.shadows) defines += "#define QD_SHADOWS\n";
  if (v.gradient) defines += "#define QD_GRADIENT\n";
  m.id = Link(preamble, glsl::kMeshVertex, glsl::kMeshFragment, error, defines.c_str());
  if (m.id == 0) return false;
  auto loc = [&m](const char* n) { return glGetUniformLocation(m.id, n); };
  m.viewProj = loc("uViewProj");
  m.shadowVP = loc("uShadowVP");
  m.boundsY = loc("uBoundsY");
  m.lightDir = loc("uLightDir");
  m.lightColor = loc("uLightColor");
  m.ambient = loc("uAmbient");
  m.shadowMap = loc("uShadowMap");
  m.fogColor = loc("uFogColor");
  m.fogParams = loc("uFogParams");
  return true;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  uint64_t version = 0;
  std::vector<std::pair<uint32_t, uint32_t>> subMeshes;  // first index, index count
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
};

// A vertex buffer refilled every frame; it only grows.
struct StreamBuffer {
  GLuint id = 0;
  size_t capacity = 0;
  void Upload(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    if (bytes > capacity) {
      capacity = bytes + bytes / 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }
};

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }  // NOLINT: GL offsets

class GlBackend final : public RenderBackend {
 public:
  ~GlBackend() override;
  bool Init(std::string* error);
  [[nodiscard]] std::string_view name() const override { return "opengl"; }
  void DrawFrame(const FrameData& frame) override;
  bool ReadPixels(PixelImage& out) override;
  [[nodiscard]] bool softwareRasteriser() const { return softwareRasteriser_; }
  void Prepare(const FrameData& like, const std::vector<const Material*>& materials) override;
  void Upload(const Mesh& mesh) override { (void)MeshFor(mesh); }
  void Upload(const Texture& texture) override { (void)TextureFor(&texture); }
  [[nodiscard]] bool preparesAhead() const override { return true; }

 private:
  GpuMesh& MeshFor(const Mesh& mesh);
  void FreeSceneTarget();
  GLuint TextureFor(const Texture* texture);
  void FreeReleased();
  void BindInstances(GLuint buffer, uint32_t firstInstance);
  void DrawBatch(const DrawBatch& b, bool shadowPass);
  void SetFog(GLint modeLoc, GLint colorLoc, GLint paramsLoc, const FrameData& f, bool fog);
  MeshProgram* UseMeshProgram(MeshVariant v, const FrameData& f);
  [[nodiscard]] bool DrawsFlatShadows(const FrameData& f) const;
  void ShadowPass(const FrameData& f);
  void ScenePass(const FrameData& f, bool flatShadows);
  void FlatShadowPass(const FrameData& f);
  void BackgroundPass(const FrameData& f);
  void EffectPass(const FrameData& f);
  void PostPass(const FrameData& f);
  bool BindSceneTarget(int width, int height);
  void StretchPass(const FrameData& f);
  void OverlayPass(const FrameData& f);
  void QueryGraphicsMemory() const;

  std::array<MeshProgram, kMeshVariants> meshPrograms_{};
  const char* preamble_ = nullptr;
  uint64_t frameNumber_ = 0;
  bool softwareRasteriser_ = false;
  bool hasStencil_ = false;  // flat shadows need the window's stencil buffer
  bool es_ = false;          // OpenGL ES or WebGL: buffers can be declared spent
  // Software rasterisers: signalled when the last frame, and the one before it, are drawn.
  GLsync lastFrameDrawn_ = nullptr, frameBeforeLastDrawn_ = nullptr;
  GLuint shadowProgram_ = 0, flatShadowProgram_ = 0, backgroundProgram_ = 0, postProgram_ = 0, effectProgram_ = 0,
         overlayProgram_ = 0, overlayPlainProgram_ = 0;
  GLint shadowVP_ = -1, bgTop_ = -1, bgBottom_ = -1;
  GLint flatViewProj_ = -1, flatShade_ = -1, flatFogMode_ = -1, flatFogColor_ = -1, flatFogParams_ = -1;
  GLint postVignette_ = -1, postFilter_ = -1, postIntensity_ = -1, postSmoothness_ = -1, postColor_ = -1;
  GLint fxViewProj_ = -1, fxFogMode_ = -1, fxFogColor_ = -1, fxFogParams_ = -1;
  GLint ovScreen_ = -1, ovTexture_ = -1, ovPlainScreen_ = -1;
  // The 3D view drawn smaller (colour to stretch, depth and stencil), made when first used.
  GLuint stretchProgram_ = 0;
  GLint stScene_ = -1, stVignette_ = -1, stFilter_ = -1, stIntensity_ = -1, stSmoothness_ = -1, stColor_ = -1;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  bool sceneTargetFailed_ = false;

  GLuint emptyVao_ = 0, effectVao_ = 0, overlayVao_ = 0;
  StreamBuffer instances_, shadowInstances_, effects_, overlay_;
  GLuint shadowFbo_ = 0, shadowMap_ = 0, whiteTexture_ = 0;
  int shadowMapSize_ = 0;
  int width_ = 0, height_ = 0;

  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  detail::ReleaseQueue releaseQueue_;
  std::vector<uint64_t> released_;
  std::vector<float> uploadScratch_;
  std::vector<InstanceData> flatInstances_;  // the casters flattened onto their ground
  RenderStats counting_;
  // What Prepare draws with.
  FrameData rehearsal_;
  std::shared_ptr<const Mesh> rehearsalMesh_;
  std::unique_ptr<Texture> rehearsalTexture_;
  Material rehearsalCaster_;
};

GlBackend::~GlBackend() {
  for (GLsync drawn : {lastFrameDrawn_, frameBeforeLastDrawn_}) {
    if (drawn != nullptr) glDeleteSync(drawn);
  }
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  for (const MeshProgram& p : meshPrograms_) glDeleteProgram(p.id);
  for (GLuint p : {shadowProgram_, flatShadowProgram_, backgroundProgram_, postProgram_, effectProgram_,
                   overlayProgram_, overlayPlainProgram_}) {
    glDeleteProgram(p);
  }
  for (StreamBuffer* b : {&instances_, &shadowInstances_, &effects_, &overlay_}) glDeleteBuffers(1, &b->id);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &effectVao_);
  glDeleteVertexArrays(1, &overlayVao_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteProgram(stretchProgram_);
  FreeSceneTarget();
  glDeleteFramebuffers(1, &sceneFbo_);
}

void GlBackend::FreeSceneTarget() {
  glDeleteTextures(1, &sceneColor_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  sceneColor_ = sceneDepth_ = 0;
  sceneWidth_ = sceneHeight_ = 0;
}

bool GlBackend::Init(std::string* error) {
  const gl::ContextKind context = gl::CurrentContext();
  if (context.version < (context.es ? 30 : 33)) {
    if (error != nullptr) {
      *error = std::string(context.es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed, the context offers " +
               std::to_string(context.version);
    }
    return false;
  }
  const char* pre = context.es ? glsl::kEsPreamble : glsl::kDesktopPreamble;
  preamble_ = pre;
  es_ = context.es;
  softwareRasteriser_ = IsSoftwareRasteriser();
  // The variants with the most code, linked now so that a shader fault shows at start-up.
  for (MeshVariant v : {MeshVariant{false, true, true, 3}, MeshVariant{true, false, true, 3}}) {
    if (!LinkMeshProgram(pre, v, meshPrograms_[static_cast<size_t>(v.Key())], error)) return false;
  }
  shadowProgram_ = Link(pre, glsl::kShadowVertex, glsl::kShadowFragment, error);
  flatShadowProgram_ = Link(pre, glsl::kFlatShadowVertex, glsl::kFlatShadowFragment, error);
  backgroundProgram_ = Link(pre, glsl::kFullScreenVertex, glsl::kBackgroundFragment, error, "#define QD_FAR_PLANE\n");
  postProgram_ = Link(pre, glsl::kFullScreenVertex, glsl::kPostFragment, error);
  effectProgram_ = Link(pre, glsl::kEffectVertex, glsl::kEffectFragment, error);
  overlayProgram_ = Link(pre, glsl::kOverlayVertex, glsl::kOverlayFragment, error);
  overlayPlainProgram_ = Link(pre, glsl::kOverlayVertex, glsl::kOverlayPlainFragment, error);
  if (shadowProgram_ == 0 || flatShadowProgram_ == 0 || backgroundProgram_ == 0 || postProgram_ == 0 ||
      effectProgram_ == 0 || overlayProgram_ == 0 || overlayPlainProgram_ == 0) {
    return false;
  }
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  shadowVP_ = loc(shadowProgram_, "uShadowVP");
  flatViewProj_ = loc(flatShadowProgram_, "uViewProj");
  flatShade_ = loc(flatShadowProgram_, "uShade");
  flatFogMode_ = loc(flatShadowProgram_, "uFogMode");
  flatFogColor_ = loc(flatShadowProgram_, "uFogColor");
  flatFogParams_ = loc(flatShadowProgram_, "uFogParams");
  bgTop_ = loc(backgroundProgram_, "uTop");
  bgBottom_ = loc(backgroundProgram_, "uBottom");
  postVignette_ = loc(postProgram_, "uVignette");
  postFilter_ = loc(postProgram_, "uFilter");
  postIntensity_ = loc(postProgram_, "uIntensity");
  postSmoothness_ = loc(postProgram_, "uSmoothness");
  postColor_ = loc(postProgram_, "uVignetteColor");
  fxViewProj_ = loc(effectProgram_, "uViewProj");
  fxFogMode_ = loc(effectProgram_, "uFogMode");
  fxFogColor_ = loc(effectProgram_, "uFogColor");
  fxFogParams_ = loc(effectProgram_, "uFogParams");
  ovScreen_ = loc(overlayProgram_, "uScreen");
  ovTexture_ = loc(overlayProgram_, "uTexture");
  ovPlainScreen_ = loc(overlayPlainProgram_, "uScreen");
  stretchProgram_ = Link(pre, glsl::kFullScreenVertex, glsl::kStretchFragment, error);
  if (stretchProgram_ == 0) return false;
  stScene_ = loc(stretchProgram_, "uScene");
  stVignette_ = loc(stretchProgram_, "uVignette");
  stFilter_ = loc(stretchProgram_, "uFilter");
  stIntensity_ = loc(stretchProgram_, "uIntensity");
  stSmoothness_ = loc(stretchProgram_, "uSmoothness");
  stColor_ = loc(stretchProgram_, "uVignetteColor");

  glGenVertexArrays(1, &emptyVao_);
  for (StreamBuffer* b : {&instances_, &shadowInstances_, &effects_, &overlay_}) glGenBuffers(1, &b->id);

  glGenVertexArrays(1, &effectVao_);
  glBindVertexArray(effectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, effects_.id);
  constexpr auto kFx = static_cast<GLsizei>(sizeof(EffectVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFx, Offset(offsetof(EffectVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kFx, Offset(offsetof(EffectVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, kFx, Offset(offsetof(EffectVertex, soft)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kFx, Offset(offsetof(EffectVertex, rgba)));

  glGenVertexArrays(1, &overlayVao_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlay_.id);
  constexpr auto kOv = static_cast<GLsizei>(sizeof(OverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kOv, Offset(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kOv, Offset(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kOv, Offset(offsetof(OverlayVertex, rgba)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenFramebuffers(1, &shadowFbo_);
  glGenTextures(1, &shadowMap_);
  GLint stencilBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
  hasStencil_ = stencilBits > 0;
  flatInstances_.reserve(1024);

  QueryGraphicsMemory();
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error != nullptr) *error = "OpenGL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

GpuMesh& GlBackend::MeshFor(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  if (g.vao != 0 && g.version == mesh.version()) return g;
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  g.version = mesh.version();
  const auto& p = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  uploadScratch_.clear();
  uploadScratch_.reserve(p.size() * 8);
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec3 nn = i < n.size() ? n[i] : Vec3{0, 1, 0};
    const Vec2 tt = i < uv.size() ? uv[i] : Vec2{0, 0};
    uploadScratch_.insert(uploadScratch_.end(), {p[i].x, p[i].y, p[i].z, nn.x, nn.y, nn.z, tt.x, tt.y});
  }
  std::vector<uint32_t> indices;
  g.subMeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    g.subMeshes.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tris.size()));
    for (uint32_t i : tris) indices.push_back(i < p.size() ? i : 0);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploadScratch_.size() * sizeof(float)), uploadScratch_.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei kStride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, Offset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, Offset(6 * sizeof(float)));
  for (GLuint a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  return g;
}

GLuint GlBackend::TextureFor(const Texture* texture) {
  if (texture == nullptr || texture->width() == 0 || texture->height() == 0) return whiteTexture_;
  GpuTexture& t = textures_[texture->id()];
  if (t.id != 0 && t.version == texture->version()) return t.id;
  // A texture that changed (a font atlas taking new glyphs) goes up whole into a new GL
  // texture. Writing into the one that earlier frames drew with would make the driver
  // finish drawing them first (Mesa's software renderer waits for every queued frame);
  // the old one is freed once those frames are done with it.
  if (t.id != 0) glDeleteTextures(1, &t.id);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels().data());
  t.version = texture->version();
  return t.id;
}

void GlBackend::FreeReleased() {
  releaseQueue_.Take(released_);
  for (uint64_t id : released_) {
    if (auto it = meshes_.find(id); it != meshes_.end()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      meshes_.erase(it);
    }
    if (auto it = textures_.find(id); it != textures_.end()) {
      glDeleteTextures(1, &it->second.id);
      textures_.erase(it);
    }
  }
}

// ==== 2. The frame ==================================================================

void GlBackend::BindInstances(GLuint buffer, uint32_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  constexpr auto kStride = static_cast<GLsizei>(sizeof(InstanceData));
  const size_t base = static_cast<size_t>(firstInstance) * sizeof(InstanceData);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + c * sizeof(Vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + offsetof(InstanceData, baseColor)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + offsetof(InstanceData, topColor)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base + offsetof(InstanceData, bottomColor)));
}

void GlBackend::DrawBatch(const qd::DrawBatch& b, bool shadowPass) {
  GpuMesh& g = MeshFor(*b.mesh);
  if (b.subMesh < 0 || static_cast<size_t>(b.subMesh) >= g.subMeshes.size()) return;
  const auto [first, count] = g.subMeshes[static_cast<size_t>(b.subMesh)];
  if (count == 0) return;
  glBindVertexArray(g.vao);
  BindInstances(shadowPass ? shadowInstances_.id : instances_.id, b.firstInstance);
  glFrontFace(b.mirrored ? GL_CW : GL_CCW);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, Offset(first * sizeof(uint32_t)),
                          static_cast<GLsizei>(b.instanceCount));
  ++counting_.drawCalls;
  if (shadowPass) ++counting_.shadowDrawCalls;
}

int FogModeOf(const FrameData& f, bool fog) {
  const RenderSettings& s = f.settings;
  if (!fog || !s.fog) return 0;
  return s.fogMode == FogMode::Linear ? 1 : (s.fogMode == FogMode::Exponential ? 2 : 3);
}

void GlBackend::SetFog(GLint modeLoc, GLint colorLoc, GLint paramsLoc, const FrameData& f, bool fog) {
  const RenderSettings& s = f.settings;
  if (modeLoc >= 0) glUniform1i(modeLoc, FogModeOf(f, fog));
  glUniform3f(colorLoc, s.fogColor.r, s.fogColor.g, s.fogColor.b);
  glUniform3f(paramsLoc, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
}

// The variant's program in use, its scene uniforms set for this frame; null when it
// does not link (logged once).
MeshProgram* GlBackend::UseMeshProgram(MeshVariant v, const FrameData& f) {
  MeshProgram& m = meshPrograms_[static_cast<size_t>(v.Key())];
  if (m.failed) return nullptr;
  if (m.id == 0) {
    std::string why;
    if (!LinkMeshProgram(preamble_, v, m, &why)) {
      m.failed = true;
      Log::Error("render: a mesh shader variant did not build: " + why);
      return nullptr;
    }
  }
  glUseProgram(m.id);
  if (m.frameSet == frameNumber_) return &m;
  m.frameSet = frameNumber_;
  glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, &f.viewProjection[0][0]);
  glUniformMatrix4fv(m.shadowVP, 1, GL_FALSE, &f.shadowViewProjection[0][0]);
  glUniform3f(m.lightDir, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
  const Color light = f.hasLight ? f.lightColor : Color::Black();
  glUniform3f(m.lightColor, light.r, light.g, light.b);
  const Color& amb = f.settings.ambientLight;
  glUniform3f(m.ambient, amb.r, amb.g, amb.b);
  glUniform1i(m.shadowMap, 1);
  SetFog(-1, m.fogColor, m.fogParams, f, v.fog != 0);
  return &m;
}

void GlBackend::ShadowPass(const FrameData& f) {
  if (shadowMapSize_ != f.shadowMapSize) {
    shadowMapSize_ = f.shadowMapSize;
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // 16 bits resolve about 2 mm over the light's depth range, far finer than the lookup's
    // bias, and halve what clearing, drawing and sampling the map move through memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // thin quads and planes cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadowVP_, 1, GL_FALSE, &f.shadowViewProjection[0][0]);
  shadowInstances_.Upload(f.shadowInstances.data(), f.shadowInstances.size() * sizeof(InstanceData));
  for (const qd::DrawBatch& b : f.shadowCasters) DrawBatch(b, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlBackend::DrawsFlatShadows(const FrameData& f) const {
  if (!f.hasCamera || !f.shadows || !f.hasLight || !hasStencil_) return false;
  return f.shadowStyle == ShadowStyle::Flat || (f.shadowStyle == ShadowStyle::Automatic && softwareRasteriser_);
}

// After the opaque geometry, with the stencil test on: each caster flattened onto its
// ground, drawn a hair in front of it, multiplies the receivers' pixels by the shade
// once (the stencil is cleared where a shadow has been laid, so overlapping casters do
// not darken twice).
void GlBackend::FlatShadowPass(const FrameData& f) {
  flatInstances_.clear();
  for (size_t i = 0; i < f.shadowInstances.size(); ++i) {
    InstanceData inst;
    const float ground = i < f.shadowGround.size() ? f.shadowGround[i] : kNoGround;
    inst.model = std::isnan(ground) ? Mat4{0.0f}
                                    : FlatShadowMatrix(f.lightDirection, ground) * f.shadowInstances[i].model;
    flatInstances_.push_back(inst);
  }
  shadowInstances_.Upload(flatInstances_.data(), flatInstances_.size() * sizeof(InstanceData));
  glUseProgram(flatShadowProgram_);
  glUniformMatrix4fv(flatViewProj_, 1, GL_FALSE, &f.viewProjection[0][0]);
  const Vec3 shade = FlatShadowShade(f.settings.ambientLight, f.lightColor, f.lightDirection);
  glUniform3f(flatShade_, shade.x, shade.y, shade.z);
  SetFog(flatFogMode_, flatFogColor_, flatFogParams_, f, true);
  glUniform3f(flatFogColor_, 1, 1, 1);
  glStencilFunc(GL_EQUAL, 1, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // Flattened, the faces turned to the light cover the shadow once (a closed convex shape)
  // and keep their winding as seen from above the ground; the others are left out.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  for (const qd::DrawBatch& b : f.shadowCasters) DrawBatch(b, true);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CCW);
}

// The gradient goes in after the opaque geometry, on the far plane, so that only the
// pixels nothing covers are shaded (a software rasteriser skips the covered blocks).
void GlBackend::BackgroundPass(const FrameData& f) {
  if (!f.hasBackground) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(backgroundProgram_);
  glUniform4f(bgTop_, f.backgroundTop.r, f.backgroundTop.g, f.backgroundTop.b, 1.0f);
  glUniform4f(bgBottom_, f.backgroundBottom.r, f.backgroundBottom.g, f.backgroundBottom.b, 1.0f);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++counting_.drawCalls;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

void GlBackend::ScenePass(const FrameData& f, bool flatShadows) {
  if (f.opaque.empty() && f.transparent.empty()) {
    BackgroundPass(f);
    return;
  }
  instances_.Upload(f.instances.data(), f.instances.size() * sizeof(InstanceData));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  auto drawList = [&](const std::vector<qd::DrawBatch>& list) {
    int currentKey = -1;
    MeshProgram* program = nullptr;
    for (const qd::DrawBatch& b : list) {
      const Material& m = *b.material;
      const bool receives = !m.unlit && f.shadows && f.hasLight && b.receiveShadows;
      const MeshVariant v{m.unlit, receives && !flatShadows, m.gradient, FogModeOf(f, m.fog)};
      // Flat shadows darken only the pixels whose stencil says "a receiver is seen here".
      if (flatShadows) glStencilFunc(GL_ALWAYS, receives ? 1 : 0, 0xff);
      if (v.Key() != currentKey) {
        currentKey = v.Key();
        program = UseMeshProgram(v, f);
      }
      if (program == nullptr) continue;
      if (m.gradient) {
        const Bounds& bb = b.mesh->bounds();
        glUniform2f(program->boundsY, bb.min().y, bb.max().y);
      }
      DrawBatch(b, false);
    }
  };
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (flatShadows) {
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  }
  drawList(f.opaque);
  if (flatShadows) {
    FlatShadowPass(f);
    glDisable(GL_STENCIL_TEST);
  }
  BackgroundPass(f);
  if (!f.transparent.empty()) {
    EffectPass(f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawList(f.transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CCW);
}

void GlBackend::EffectPass(const FrameData& f) {
  if (f.effects.empty()) return;
  effects_.Upload(f.effects.data(), f.effects.size() * sizeof(EffectVertex));
  glUseProgram(effectProgram_);
  glUniformMatrix4fv(fxViewProj_, 1, GL_FALSE, &f.viewProjection[0][0]);
  SetFog(fxFogMode_, fxFogColor_, fxFogParams_, f, true);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(effectVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(f.effects.size()));
  ++counting_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::PostPass(const FrameData& f) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glUseProgram(postProgram_);
  glBindVertexArray(emptyVao_);
  if (PostInOneDraw(f)) {
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glUniform1i(postVignette_, 2);
    glUniform3f(postFilter_, f.colorFilter.r, f.colorFilter.g, f.colorFilter.b);
    glUniform1f(postIntensity_, f.vignetteIntensity);
    glUniform1f(postSmoothness_, f.vignetteSmoothness);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++counting_.drawCalls;
    glDisable(GL_BLEND);
    return;
  }
  if (PostFilterDraws(f)) {
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glUniform1i(postVignette_, 0);
    glUniform3f(postFilter_, f.colorFilter.r, f.colorFilter.g, f.colorFilter.b);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++counting_.drawCalls;
  }
  if (PostVignetteDraws(f)) {
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(postVignette_, 1);
    glUniform1f(postIntensity_, f.vignetteIntensity);
    glUniform1f(postSmoothness_, f.vignetteSmoothness);
    glUniform3f(postColor_, f.vignetteColor.r, f.vignetteColor.g, f.vignetteColor.b);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++counting_.drawCalls;
  }
  glDisable(GL_BLEND);
}

// Binds the picture the 3D view is drawn into at `width`×`height`, made or remade for the
// size first. A new size gets new buffers: redefining ones that queued frames still draw
// into would make a software rasteriser finish those first. False (and the frame drawn
// straight on the screen from then on) when the driver cannot draw into it.
bool GlBackend::BindSceneTarget(int width, int height) {
  if (sceneTargetFailed_) return false;
  if (sceneFbo_ == 0) glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  if (width == sceneWidth_ && height == sceneHeight_) return true;
  FreeSceneTarget();
  glGenTextures(1, &sceneColor_);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("render: the 3D view cannot be drawn at a smaller size here; it is drawn at full size");
    sceneTargetFailed_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FreeSceneTarget();
    return false;
  }
  sceneWidth_ = width;
  sceneHeight_ = height;
  return true;
}

// The smaller picture over the whole screen, filtered, with the post effects worked in.
void GlBackend::StretchPass(const FrameData& f) {
  if (es_) {
    // Nothing of the picture drawn into it is needed again, and the screen is covered
    // whole: a tiling GPU then neither stores the one nor loads the other.
    const GLenum spent = GL_DEPTH_STENCIL_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &spent);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum screen[3] = {GL_COLOR, GL_DEPTH, GL_STENCIL};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, screen);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, f.width, f.height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(stretchProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glUniform1i(stScene_, 0);
  const Color filter = PostFilterDraws(f) ? f.colorFilter : Color::White();
  glUniform3f(stFilter_, filter.r, filter.g, filter.b);
  const bool vignette = PostVignetteDraws(f);
  glUniform1i(stVignette_, vignette ? 1 : 0);
  if (vignette) {
    glUniform1f(stIntensity_, f.vignetteIntensity);
    glUniform1f(stSmoothness_, f.vignetteSmoothness);
    glUniform3f(stColor_, f.vignetteColor.r, f.vignetteColor.g, f.vignetteColor.b);
  }
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++counting_.drawCalls;
}

void GlBackend::OverlayPass(const FrameData& f) {
  const auto& cmds = f.overlay.commands();
  if (cmds.empty()) return;
  const auto& verts = f.overlay.vertices();
  overlay_.Upload(verts.data(), verts.size() * sizeof(OverlayVertex));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const auto screenW = static_cast<float>(f.width), screenH = static_cast<float>(f.height);
  glUseProgram(overlayPlainProgram_);
  glUniform2f(ovPlainScreen_, screenW, screenH);
  glUseProgram(overlayProgram_);
  glUniform2f(ovScreen_, screenW, screenH);
  glUniform1i(ovTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(overlayVao_);
  GLuint inUse = overlayProgram_;
  for (const OverlayCommand& c : cmds) {
    const GLuint texture = TextureFor(c.texture);
    const GLuint program = texture == whiteTexture_ ? overlayPlainProgram_ : overlayProgram_;
    if (program != inUse) {
      glUseProgram(program);
      inUse = program;
    }
    if (program == overlayProgram_) glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.vertexCount));
    ++counting_.drawCalls;
    ++counting_.overlayDrawCalls;
  }
  glDisable(GL_BLEND);
}

void GlBackend::DrawFrame(const FrameData& f) {
  FreeReleased();
  ++frameNumber_;
  counting_ = RenderStats{};
  width_ = f.width;
  height_ = f.height;
  const bool flatShadows = DrawsFlatShadows(f);
  const bool drawsShadowMap = f.hasCamera && f.shadows && !flatShadows;
  // A software rasteriser left to run many frames ahead ends up starting each frame only
  // when the one before is wholly drawn, so its threads idle while this one prepares the
  // next (llvmpipe drawing offscreen with four threads: about a third of their time). With
  // at most two frames queued they keep overlapping. A window's swap waits for its frame
  // anyway; frames with a shadow map wait in their own way, below. (WebGL allows no wait.)
  if (!gl::kEsOnly && softwareRasteriser_ && !drawsShadowMap && frameBeforeLastDrawn_ != nullptr) {
    constexpr GLuint64 kOneSecondNs = 1'000'000'000;
    glClientWaitSync(frameBeforeLastDrawn_, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecondNs);
  }
  if (drawsShadowMap) {
    ShadowPass(f);
    // On a software rasteriser, a scene that starts while the shadow map is still being
    // drawn costs its threads more (about 2.5 ms a frame on llvmpipe with two threads)
    // than waiting here for the map, when the map is all there is to wait for: the last
    // frame is drawn (a window system that waits for it at the swap). When the last frame
    // is still being drawn, waiting would stop this frame's work from overlapping it,
    // which costs more. A GPU orders the passes itself and is never stalled here.
    if (softwareRasteriser_ &&
        (lastFrameDrawn_ == nullptr || glClientWaitSync(lastFrameDrawn_, 0, 0) != GL_TIMEOUT_EXPIRED)) {
      glFinish();
    }
  }
  // At a scene scale below 1 the 3D view goes into a smaller picture of its own first.
  const int sceneWidth = ScaledSceneSize(f.width, f.sceneScale), sceneHeight = ScaledSceneSize(f.height, f.sceneScale);
  const bool scaled =
      f.hasCamera && (sceneWidth < f.width || sceneHeight < f.height) && BindSceneTarget(sceneWidth, sceneHeight);
  if (scaled) {
    glViewport(0, 0, sceneWidth, sceneHeight);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
  }
  glDepthMask(GL_TRUE);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
  // The background covers every pixel the scene leaves, so a software rasteriser is spared
  // clearing the colour first (about 0.3 ms a frame on llvmpipe); a tiling GPU wants the
  // clear, which saves it loading the last frame's tiles.
  const bool backgroundCoversAll = softwareRasteriser_ && f.hasCamera && f.hasBackground;
  // Depth and stencil are cleared together even when the stencil is not used: a software
  // rasteriser would otherwise clear the depth bits of every pixel one by one, keeping the
  // stencil's.
  glClear((backgroundCoversAll ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT |
          (hasStencil_ || scaled ? GL_STENCIL_BUFFER_BIT : 0));
  if (f.hasCamera) {
    ScenePass(f, flatShadows);
    if (f.transparent.empty()) EffectPass(f);
    if (scaled) {
      StretchPass(f);
    } else if (f.post) {
      PostPass(f);
    }
  }
  OverlayPass(f);
  glBindVertexArray(0);
  if (softwareRasteriser_) {
    if (frameBeforeLastDrawn_ != nullptr) glDeleteSync(frameBeforeLastDrawn_);
    frameBeforeLastDrawn_ = lastFrameDrawn_;
    lastFrameDrawn_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }

  // The counted figures come from the calls made; the rest from the frame.
  const RenderStats expected = CountDrawCalls(f);
  const uint64_t frames = stats_.frames + 1;
  stats_ = expected;
  stats_.drawCalls = counting_.drawCalls;
  stats_.shadowDrawCalls = counting_.shadowDrawCalls;
  stats_.overlayDrawCalls = counting_.overlayDrawCalls;
  stats_.frames = frames;
}

// ==== 3. Read-back and graphics memory ================================================

bool GlBackend::ReadPixels(PixelImage& out) {
  if (width_ <= 0 || height_ <= 0) return false;
  out.width = width_;
  out.height = height_;
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  out.rgba.resize(rowBytes * static_cast<size_t>(height_));
  std::vector<uint8_t> bottomUp(out.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  for (int y = 0; y < height_; ++y) {
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rowBytes,
                bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * rowBytes, rowBytes);
  }
  return glGetError() == GL_NO_ERROR;
}

void GlBackend::QueryGraphicsMemory() const {
  int mb = 0;
  if (gl::HasExtension("GL_NVX_gpu_memory_info")) {
    GLint kb = 0;
    glGetIntegerv(0x9048, &kb);  // GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX
    mb = kb / 1024;
  } else if (gl::HasExtension("GL_ATI_meminfo")) {
    GLint kb[4] = {};
    glGetIntegerv(0x87FC, kb);  // TEXTURE_FREE_MEMORY_ATI
    mb = kb[0] / 1024;
  } else if (softwareRasteriser_) {
    mb = SDL_GetSystemRAM();  // software renderers draw from system memory
  }
  glGetError();  // a query the driver does not know must not spoil later checks
  if (mb > 0) SystemInfo::SetGraphicsMemorySize(mb);
}

// ==== 4. Getting ready while a scene loads ============================================
//
// Linking a program is not the whole of it: Mesa (and other drivers in their own way)
// compiles a program's machine code for the blend, depth and stencil state it is drawn
// in, at that first draw. So the frames of play are rehearsed through the very passes
// that draw them: a batch of every kind of material the content has, each way it can
// meet the light and mirrored or not, opaque and see-through, with shadows (of this
// machine's style) and without, effects, both forms of the post pass and both kinds of
// interface quad. Every corner of every shape lies at one point, so nothing is drawn but
// the background, which the next frame covers.
void GlBackend::Prepare(const FrameData& like, const std::vector<const Material*>& materials) {
  if (rehearsalMesh_ == nullptr) rehearsalMesh_ = RenderAssets::FindMesh("quad");
  if (rehearsalTexture_ == nullptr) rehearsalTexture_ = std::make_unique<Texture>(1, 1);
  if (rehearsalMesh_ == nullptr) return;
  const RenderStats kept = stats_;
  FrameData& f = rehearsal_;
  f = like;  // the screen, the fog and whatever else the frames of play carry
  f.instances.clear();
  f.opaque.clear();
  f.transparent.clear();
  f.shadowInstances.clear();
  f.shadowGround.clear();
  f.shadowCasters.clear();
  f.effects.clear();
  f.overlay.Clear();
  f.hasCamera = f.hasBackground = f.hasLight = true;
  f.shadowMapSize = std::max(QualitySettings::shadowResolution, 16);
  const Mat4 nowhere{0.0f};  // every corner at the origin, and w = 0: clipped away
  f.instances.push_back(InstanceData{nowhere});
  f.shadowInstances.push_back(InstanceData{nowhere});
  f.shadowGround.push_back(kNoGround);
  qd::DrawBatch b;
  b.mesh = rehearsalMesh_.get();
  b.instanceCount = 1;
  b.material = &rehearsalCaster_;
  f.shadowCasters.push_back(b);
  std::vector<qd::DrawBatch> opaque, transparent;
  for (const Material* m : materials) {
    if (m == nullptr) continue;
    b.material = m;
    for (bool receives : {true, false}) {
      for (bool mirrored : {false, true}) {
        b.receiveShadows = receives;
        b.mirrored = mirrored;
        (m->transparent ? transparent : opaque).push_back(b);
      }
    }
  }
  f.opaque = opaque;
  f.transparent = transparent;
  EffectVertex spot;
  spot.soft = 1;
  spot.rgba = 0xffffffffu;
  f.effects.assign(3, spot);
  const Vec2 corners[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  f.overlay.AddQuad(corners, {0, 0}, {1, 1}, Color::White(), rehearsalTexture_.get());
  f.overlay.AddQuad(corners, {0, 0}, {0, 0}, Color::White(), nullptr);

  // At the 3D view's present scale and at the other one (drawn smaller and stretched, or
  // straight to the screen): the frame time may change it in play.
  const bool scaledNow = SceneDrawnScaled(like);
  for (const float scale : {like.sceneScale, scaledNow ? 1.0f : 0.75f}) {
    f.sceneScale = scale;
    // With shadows, the colour filter and a coloured vignette each in a draw of their own.
    f.shadows = true;
    f.post = true;
    f.colorFilter = Color{0.9f, 0.9f, 1.0f, 1.0f};
    f.vignetteIntensity = 0.5f;
    f.vignetteColor = Color{0.2f, 0.0f, 0.0f, 1.0f};
    f.transparent = transparent;
    DrawFrame(f);
    // With shadows, nothing see-through (effects then follow the opaque surfaces) and the
    // post pass in one draw.
    f.transparent.clear();
    f.vignetteColor = Color::Black();
    DrawFrame(f);
    // Without shadows or a post pass (no caster in view, the aim not showing).
    f.transparent = transparent;
    f.shadows = false;
    f.post = false;
    DrawFrame(f);
  }
  // The smaller picture is made again, at its size, when play first draws into one.
  if (!scaledNow) FreeSceneTarget();
  stats_ = kept;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error) {
  auto backend = std::make_unique<GlBackend>();
  if (!backend->Init(error)) return nullptr;
  static bool told = false;  // once per process is enough
  if (told) return backend;
  told = true;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info(std::string("render: OpenGL ") + (version != nullptr ? version : "?") + " on " +
            (renderer != nullptr ? renderer : "?") + (backend->softwareRasteriser() ? " (a software rasteriser)" : ""));
  return backend;
}

}  // namespace qd
