#pragma once
// GLSL sources of the OpenGL backend (internal to gl_backend.cpp), written once for
// GLSL 3.30 core and GLSL ES 3.00: the backend puts the version line of the context in
// front (kDesktopPreamble or kEsPreamble). Each source therefore starts without one, and
// uses only what both languages share.
//
// Packed colours arrive as four normalised bytes in memory order A B G R (0xRRGGBBAA
// stored little-endian), hence the .wzyx swizzles.

namespace qd::glsl {

// Precision statements are accepted (and ignored) by desktop GLSL as well.
#define QD_GLSL_PRECISION "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
inline constexpr const char* kDesktopPreamble = "#version 330 core\n" QD_GLSL_PRECISION;
inline constexpr const char* kEsPreamble = "#version 300 es\n" QD_GLSL_PRECISION;
#undef QD_GLSL_PRECISION

// ---- lit and unlit meshes, instanced ----------------------------------------------

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iBase;
layout(location = 8) in vec4 iTop;
layout(location = 9) in vec4 iBottom;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
uniform int uGradient;
uniform vec2 uBoundsY;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vec4 c = iBase;
  if (uGradient != 0) {
    float t = clamp((aPos.y - uBoundsY.x) / max(uBoundsY.y - uBoundsY.x, 1e-5), 0.0, 1.0);
    c *= mix(iBottom, iTop, t);
  }
  vColor = c;
  vShadow = uShadowVP * world;
  gl_Position = uViewProj * world;
}
)";

// Fog shared by meshes and effects: mode 0 none, 1 linear, 2 exponential, 3 squared.
#define QD_GLSL_FOG                                                              \
  "uniform int uFogMode;\n"                                                      \
  "uniform vec3 uFogColor;\n"                                                    \
  "uniform vec3 uFogParams;\n" /* start, end, density */                         \
  "uniform vec3 uCameraPos;\n"                                                   \
  "vec3 ApplyFog(vec3 c, vec3 world) {\n"                                        \
  "  if (uFogMode == 0) return c;\n"                                             \
  "  float d = distance(world, uCameraPos);\n"                                   \
  "  float f;\n"                                                                 \
  "  if (uFogMode == 1) f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-5);\n" \
  "  else if (uFogMode == 2) f = exp(-uFogParams.z * d);\n"                      \
  "  else { float k = uFogParams.z * d; f = exp(-k * k); }\n"                    \
  "  return mix(uFogColor, c, clamp(f, 0.0, 1.0));\n"                            \
  "}\n"

inline constexpr const char* kMeshFragment = QD_GLSL_FOG R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
out vec4 oColor;
uniform int uUnlit;
uniform int uHasLight;
uniform int uShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
float Shadow() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
}
void main() {
  vec3 c = vColor.rgb;
  if (uUnlit == 0) {
    vec3 light = uAmbient;
    if (uHasLight != 0) {
      float ndl = max(dot(normalize(vNormal), -uLightDir), 0.0);
      if (ndl > 0.0 && uShadows != 0) ndl *= Shadow();
      light += uLightColor * ndl;
    }
    c *= light;
  }
  oColor = vec4(ApplyFog(c, vWorld), vColor.a);
}
)";

// ---- shadow map ------------------------------------------------------------

inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uShadowVP;
void main() {
  gl_Position = uShadowVP * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// ---- full-screen passes: one triangle covering the screen ---------------------

inline constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kBackgroundFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform vec4 uTop;
uniform vec4 uBottom;
void main() { oColor = mix(uBottom, uTop, clamp(vUv.y, 0.0, 1.0)); }
)";

// Post pass, two blended draws (GLES has no dual-source blending): first the scene times
// the colour filter (blend zero, source colour), then the vignette laid over it
// (premultiplied: blend one, one minus source alpha).
inline constexpr const char* kPostFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform int uVignette;
uniform vec3 uFilter;
uniform float uIntensity;
uniform float uSmoothness;
uniform vec3 uVignetteColor;
void main() {
  if (uVignette == 0) {
    oColor = vec4(uFilter, 1.0);
    return;
  }
  float r = length((vUv - 0.5) * 2.0) * 0.70710678;  // 0 at the centre, 1 in the corners
  float start = mix(0.75, 0.05, uSmoothness);
  float a = uIntensity * smoothstep(start, 1.0, r);
  oColor = vec4(uVignetteColor * a, a);
}
)";

// ---- effects: particles and lines ------------------------------------------------

inline constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aSoft;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out float vSoft;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vSoft = aSoft;
  vColor = aColor.wzyx;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kEffectFragment = QD_GLSL_FOG R"(
in vec3 vWorld;
in vec2 vUv;
in float vSoft;
in vec4 vColor;
out vec4 oColor;
void main() {
  float a = vColor.a;
  if (vSoft > 0.5) a *= 1.0 - smoothstep(0.2, 1.0, length(vUv));
  if (a <= 0.0) discard;
  oColor = vec4(ApplyFog(vColor.rgb, vWorld), a);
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

#undef QD_GLSL_FOG

}  // namespace qd::glsl
