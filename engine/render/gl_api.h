#pragma once
// The one place that knows where the OpenGL entry points come from: libepoxy on the
// desktop (desktop GL 3.3 core or GLES 3 through EGL), the browser's WebGL 2 in the web
// build. The backend uses only what GL 3.3 core and GLES 3.0 have in common.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
namespace qd::gl {
inline constexpr bool kEsOnly = true;  // the browser has WebGL 2 only
}
#else
#include <epoxy/gl.h>
namespace qd::gl {
inline constexpr bool kEsOnly = false;
}
#endif

#include <string_view>

namespace qd::gl {

// What the current context is: GLES (or WebGL 2) and its version as major * 10 + minor.
struct ContextKind {
  bool es = false;
  int version = 0;
};

inline ContextKind CurrentContext() {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  std::string_view v = text != nullptr ? text : "";
  ContextKind kind;
  if (v.starts_with("OpenGL ES")) {
    kind.es = true;
    v.remove_prefix(v.find_first_of("0123456789") == std::string_view::npos ? v.size()
                                                                             : v.find_first_of("0123456789"));
  }
  if (v.size() >= 3 && v[0] >= '0' && v[0] <= '9' && v[1] == '.' && v[2] >= '0' && v[2] <= '9') {
    kind.version = (v[0] - '0') * 10 + (v[2] - '0');
  }
  return kind;
}

inline bool HasExtension(std::string_view name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e != nullptr && name == e) return true;
  }
  return false;
}

}  // namespace qd::gl
