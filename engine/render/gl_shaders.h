#pragma once
// GLSL sources of the OpenGL backend (internal to gl_backend.cpp), written once for
// GLSL 3.30 core and GLSL ES 3.00: the backend puts the version line of the context in
// front (kDesktopPreamble or kEsPreamble). Each source therefore starts without one, and
// uses only what both languages share.
//
// Packed colours arrive as four normalised bytes in memory order A B G R (0xRRGGBBAA
// stored little-endian), hence the .wzyx swizzles.
//
// The mesh shaders come in variants chosen by defines put after the version line
// (QD_UNLIT, QD_SHADOWS, QD_GRADIENT, QD_FOG 0-3) rather than by uniform branches: a
// software rasteriser such as llvmpipe runs both sides of every branch for every pixel,
// so a shadow lookup or a fog curve left behind an `if` would still be paid for.

namespace qd::glsl {

// Precision statements are accepted (and ignored) by desktop GLSL as well.
#define QD_GLSL_PRECISION "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
inline constexpr const char* kDesktopPreamble = "#version 330 core\n" QD_GLSL_PRECISION;
inline constexpr const char* kEsPreamble = "#version 300 es\n" QD_GLSL_PRECISION;
#undef QD_GLSL_PRECISION

// Each instance's placement, four columns of its model matrix.
#define QD_GLSL_INSTANCE_MODEL                                                    \
  "layout(location = 3) in vec4 iModel0;\n"                                     \
  "layout(location = 4) in vec4 iModel1;\n"                                     \
  "layout(location = 5) in vec4 iModel2;\n"                                     \
  "layout(location = 6) in vec4 iModel3;\n"                                     \
  "mat4 InstanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }\n"

// ---- lit and unlit meshes, instanced ----------------------------------------------

inline constexpr const char* kMeshVertex = QD_GLSL_INSTANCE_MODEL R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 7) in vec4 iBase;
layout(location = 8) in vec4 iTop;
layout(location = 9) in vec4 iBottom;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
uniform vec2 uBoundsY;
uniform vec3 uLightDir;
out vec4 vColor;
#ifndef QD_UNLIT
out float vLight;
#endif
#if QD_FOG != 0
out float vDepth;
#endif
#ifdef QD_SHADOWS
out vec4 vShadow;
#endif
void main() {
  mat4 model = InstanceModel();
  vec4 world = model * vec4(aPos, 1.0);
  vec4 c = iBase;
#ifdef QD_GRADIENT
  float t = clamp((aPos.y - uBoundsY.x) / max(uBoundsY.y - uBoundsY.x, 1e-5), 0.0, 1.0);
  c *= mix(iBottom, iTop, t);
#endif
  vColor = c;
#ifndef QD_UNLIT
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vLight = max(dot(n, -uLightDir), 0.0);
#endif
#ifdef QD_SHADOWS
  vShadow = uShadowVP * world;
#endif
  gl_Position = uViewProj * world;
#if QD_FOG != 0
  vDepth = gl_Position.w;
#endif
}
)";

// Fog shared by meshes and effects: mode 0 none, 1 linear, 2 exponential, 3 squared;
// fixed by QD_FOG where it is defined (meshes), a uniform otherwise (effects). It grows
// with the view depth (clip w), which is linear across a triangle, so interpolating it
// from the vertices is exact and no world position has to reach every pixel.
#define QD_GLSL_FOG                                                              \
  "#ifdef QD_FOG\n"                                                              \
  "const int uFogMode = QD_FOG;\n"                                               \
  "#else\n"                                                                      \
  "uniform int uFogMode;\n"                                                      \
  "#endif\n"                                                                     \
  "uniform vec3 uFogColor;\n"                                                    \
  "uniform vec3 uFogParams;\n" /* start, end, density */                         \
  "vec3 ApplyFog(vec3 c, float d) {\n"                                           \
  "  if (uFogMode == 0) return c;\n"                                             \
  "  float f;\n"                                                                 \
  "  if (uFogMode == 1) f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-5);\n" \
  "  else if (uFogMode == 2) f = exp(-uFogParams.z * d);\n"                      \
  "  else { float k = uFogParams.z * d; f = exp(-k * k); }\n"                    \
  "  return mix(uFogColor, c, clamp(f, 0.0, 1.0));\n"                            \
  "}\n"

// Lit meshes: ambient plus the directional light (uLightColor black when there is none).
// The light's share is worked out at the vertices: exact on flat faces, smooth enough on
// the rounded ones, and a software rasteriser saves a normal per pixel.
inline constexpr const char* kMeshFragment = QD_GLSL_FOG R"(
in vec4 vColor;
out vec4 oColor;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifndef QD_UNLIT
in float vLight;
#endif
#if QD_FOG != 0
in float vDepth;
#endif
#ifdef QD_SHADOWS
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
// Outside the map (beyond the shadow distance) nothing is in shadow. The map's linear
// comparison filter softens the edge over a texel at the cost of one lookup.
float Shadow() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  float lit = texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
  bool outside = p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0;
  return outside ? 1.0 : lit;
}
#endif
void main() {
  vec3 c = vColor.rgb;
#ifndef QD_UNLIT
  float light = vLight;
#ifdef QD_SHADOWS
  light *= Shadow();
#endif
  c *= uAmbient + uLightColor * light;
#endif
#if QD_FOG != 0
  c = ApplyFog(c, vDepth);
#endif
  oColor = vec4(c, vColor.a);
}
)";

// ---- shadow map ------------------------------------------------------------

inline constexpr const char* kShadowVertex = QD_GLSL_INSTANCE_MODEL R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uShadowVP;
void main() {
  gl_Position = uShadowVP * (InstanceModel() * vec4(aPos, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// ---- flat shadows ------------------------------------------------------------
// The casters' instances arrive already flattened onto their ground (world space). The
// shadow multiplies what lies under it by the shade; fog weakens it as it weakens
// everything (uFogColor is white here, so ApplyFog eases the shade towards 1).

inline constexpr const char* kFlatShadowVertex = QD_GLSL_INSTANCE_MODEL R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
out float vDepth;
void main() {
  gl_Position = uViewProj * (InstanceModel() * vec4(aPos, 1.0));
  vDepth = gl_Position.w;
}
)";

inline constexpr const char* kFlatShadowFragment = QD_GLSL_FOG R"(
in float vDepth;
out vec4 oColor;
uniform vec3 uShade;
void main() { oColor = vec4(ApplyFog(uShade, vDepth), 1.0); }
)";

// ---- full-screen passes: one triangle covering the screen ---------------------
// With QD_FAR_PLANE (the background) it lies on the far plane, behind everything drawn
// before it.

inline constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
#ifdef QD_FAR_PLANE
  gl_Position = vec4(p, 1.0, 1.0);
#else
  gl_Position = vec4(p, 0.0, 1.0);
#endif
}
)";

inline constexpr const char* kBackgroundFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform vec4 uTop;
uniform vec4 uBottom;
void main() { oColor = mix(uBottom, uTop, clamp(vUv.y, 0.0, 1.0)); }
)";

// Post pass over the scene, blended: the scene times the colour filter (blend zero,
// source colour); the vignette laid over it (premultiplied: blend one, one minus source
// alpha); or both in that one multiply when the vignette is black (uVignette 2). GLES
// has no dual-source blending for the general case in one draw.
#define QD_GLSL_VIGNETTE                                                          \
  "uniform float uIntensity;\n"                                                  \
  "uniform float uSmoothness;\n"                                                 \
  "float Vignette(vec2 uv) {\n"                                                  \
  "  float r = length((uv - 0.5) * 2.0) * 0.70710678;\n" /* 0 centre, 1 corners */ \
  "  return uIntensity * smoothstep(mix(0.75, 0.05, uSmoothness), 1.0, r);\n"    \
  "}\n"

inline constexpr const char* kPostFragment = QD_GLSL_VIGNETTE R"(
in vec2 vUv;
out vec4 oColor;
uniform int uVignette;
uniform vec3 uFilter;
uniform vec3 uVignetteColor;
void main() {
  if (uVignette == 0) {
    oColor = vec4(uFilter, 1.0);
    return;
  }
  float a = Vignette(vUv);
  oColor = uVignette == 2 ? vec4(uFilter * (1.0 - a), 1.0) : vec4(uVignetteColor * a, a);
}
)";

// The 3D view drawn at a smaller size, stretched over the screen (filtered) with the post
// effects of kPostFragment worked in: the scene times the filter, mixed towards the
// vignette's colour (uVignette 1) or not (0).
inline constexpr const char* kStretchFragment = QD_GLSL_VIGNETTE R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene;
uniform int uVignette;
uniform vec3 uFilter;
uniform vec3 uVignetteColor;
void main() {
  vec3 c = texture(uScene, vUv).rgb * uFilter;
  if (uVignette != 0) c = mix(c, uVignetteColor, Vignette(vUv));
  oColor = vec4(c, 1.0);
}
)";

#undef QD_GLSL_VIGNETTE

// ---- effects: particles and lines ------------------------------------------------

inline constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aSoft;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out float vDepth;
out vec2 vUv;
out float vSoft;
out vec4 vColor;
void main() {
  vUv = aUv;
  vSoft = aSoft;
  vColor = aColor.wzyx;
  gl_Position = uViewProj * vec4(aPos, 1.0);
  vDepth = gl_Position.w;
}
)";

inline constexpr const char* kEffectFragment = QD_GLSL_FOG R"(
in float vDepth;
in vec2 vUv;
in float vSoft;
in vec4 vColor;
out vec4 oColor;
void main() {
  float a = vColor.a;
  if (vSoft > 0.5) a *= 1.0 - smoothstep(0.2, 1.0, length(vUv));
  if (a <= 0.0) discard;
  oColor = vec4(ApplyFog(vColor.rgb, vDepth), a);
}
)";

// ---- overlay (interface) ----------------------------------------------------------

inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor.wzyx;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTexture;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

// Quads without a texture (panels, bars, pips): the colour alone, which spares a software
// rasteriser a filtered texture lookup for every pixel they cover.
inline constexpr const char* kOverlayPlainFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

#undef QD_GLSL_FOG
#undef QD_GLSL_INSTANCE_MODEL

}  // namespace qd::glsl
