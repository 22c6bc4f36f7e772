// GLSL 3.30 sources of the renderer's three programs: lit meshes, world sprites (particles,
// trails, billboards, world text) and the interface.
#pragma once

namespace fc::gl::shaders {

// The first four inputs name no location, so they must be given to Program::Build in this order to
// land on 0 to 3, where the mesh upload puts position, normal, uv and colour. The mat4 fills
// locations 4 to 7 and the mat3 8 to 10, one per column. The inverse transpose keeps normals
// upright under uneven scale: scaled by (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0), still
// at right angles to the edge (1, -1, 0) turned (2, -1, 0).
inline constexpr const char* kMeshVertex = R"(#version 330 core
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
// Per instance: the model matrix and the normal matrix (its inverse transpose).
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = aNormalMat * aNormal;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// A soft, toy-like look: wrapped diffuse so shadowed sides keep their colour, a sky/ground
// ambient, a faint rim and a small highlight.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uFlat;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
  vec4 base = uColor * vColor;
  if (uUseTex != 0) base *= texture(uTex, vUV);
  vec3 toCam = normalize(uCameraPos - vWorld);
  vec3 n = uFlat != 0 ? cross(dFdx(vWorld), dFdy(vWorld)) : vNormal;
  n = length(n) > 1e-8 ? normalize(n) : vec3(0.0, 1.0, 0.0);
  if (dot(n, toCam) < 0.0) n = -n;
  vec3 color;
  if (uUnlit != 0) {
    color = base.rgb;
  } else {
    vec3 L = normalize(-uLightDir);
    float ndl = dot(n, L);
    // Wrapped so the side away from the sun still shows its form; the sun and the ambient
    // together stay near 1 on a surface facing the sun, so colours keep their saturation.
    float diffuse = clamp(ndl * 0.75 + 0.25, 0.0, 1.0) * 0.72;
    float sky = 0.5 + 0.5 * n.y;
    vec3 ambient = uAmbient * mix(0.65, 1.0, sky);
    vec3 h = normalize(L + toCam);
    float spec = pow(max(dot(n, h), 0.0), 24.0) * 0.18 * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(n, toCam), 0.0), 3.0) * 0.22;
    color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * (spec + rim * base.rgb);
  }
  fragColor = vec4(color + uEmission, base.a);
}
)";

// Positions are already in world space, so there is no model matrix and sprites with different
// placements can share one draw. A vertex is nine floats, 3 + 2 + 4; the attribute names must be
// bound in the same order as the buffer lays them out.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
in vec3 aPos;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The texture is sampled without a switch, so a plain coloured sprite needs a white one bound. The
// cut-off lies just under one 8-bit step (1/255 is about 0.0039): the faintest visible alpha is
// still drawn, while emptier fragments are dropped and leave no depth either.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTex, vUV);
  if (c.a < 0.003) discard;
  fragColor = c;
}
)";

// Interface quads in viewport pixels. Mode 0: textured; 1: a rounded panel drawn from its
// signed distance (crisp at any size), lit from the top, with a darker lip at the bottom for
// buttons; 2: the panel's soft shadow.
inline constexpr const char* kUiVertex = R"(#version 330 core
in vec2 aPos;
in vec2 aUV;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
in float aMode;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out float vMode;
void main() {
  vUV = aUV;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vMode = aMode;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vLocal is measured from the panel's centre, vShape holds half size, corner radius, then lip or
// blur. roundedBox is negative inside: for half size (50, 20) and radius 8 the centre gives -12 -
// 8 = -20, the distance to the nearest edge. Cover is 0.5 on the edge itself and fades over one
// pixel. With a lip of 6 the face is centred at y = 3 with half height 17, so it spans -14 to 20
// and leaves 6 pixels of side below. The mode arrives as a float, hence the tests halfway between
// values.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 b, float r) {
  r = min(r, min(b.x, b.y));
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 c = vColor;
  if (vMode < 0.5) {
    c *= texture(uTex, vUV);
  } else if (vMode < 1.5) {
    vec2 hs = vShape.xy;
    float r = vShape.z;
    float lip = vShape.w;
    float d = roundedBox(vLocal, hs, r);
    float cover = clamp(0.5 - d, 0.0, 1.0);
    float t = clamp(vLocal.y / max(hs.y, 1.0), -1.0, 1.0);
    vec3 rgb = c.rgb * (0.93 + 0.1 * t);
    if (lip > 0.0) {
      // The face is the same shape lifted by the lip; below it shows the darker side.
      float face = roundedBox(vLocal - vec2(0.0, lip * 0.5), hs - vec2(0.0, lip * 0.5), r);
      float side = clamp(0.5 + face, 0.0, 1.0);
      rgb = mix(rgb, c.rgb * 0.68, side);
      // A thin light line along the top of the face.
      float edge = clamp(1.0 - abs(face + 2.5) / 1.5, 0.0, 1.0) * step(0.35, t);
      rgb = mix(rgb, min(c.rgb * 1.25 + 0.08, vec3(1.0)), edge * 0.6);
    } else {
      float edge = clamp(1.0 - abs(d + 2.0) / 1.5, 0.0, 1.0);
      rgb = mix(rgb, min(rgb * 1.3 + 0.06, vec3(1.0)), edge * 0.35);
    }
    c = vec4(rgb, c.a * cover);
  } else {
    float d = roundedBox(vLocal, vShape.xy, vShape.z);
    float blur = max(vShape.w, 1.0);
    float a = 1.0 - smoothstep(-blur, blur, d);
    c.a *= a;
  }
  if (c.a < 0.002) discard;
  fragColor = c;
}
)";

}  // namespace fc::gl::shaders
