/*
 * Builds, merges and checks triangle meshes held as parallel vertex arrays plus indices in threes.
 * Each optional attribute is either empty or as long as the positions: Validate checks this, and
 * Append fills gaps to keep it. Every constructed mesh, copied or moved ones included, draws its
 * own id, while assignment keeps the target's id and marks it changed. ReleaseData drops the
 * arrays but first records bounds and counts, which copies and moves carry along.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <utility>

namespace fc {

namespace {
// The atomic counter lets meshes be created on several threads without sharing an id; the first id
// is 1.
uint64_t NextId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextId()) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      keepData(o.keepData),
      id_(NextId()) {
  TakeReleased(o);
}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  positions = o.positions;
  normals = o.normals;
  uvs = o.uvs;
  colors = o.colors;
  indices = o.indices;
  keepData = o.keepData;
  MarkChanged();
  // Taken over last, so the target ends with the source's released state and not its own earlier
  // one.
  TakeReleased(o);
  return *this;
}

Mesh::Mesh(Mesh&& o) noexcept
    : name(std::move(o.name)),
      positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      uvs(std::move(o.uvs)),
      colors(std::move(o.colors)),
      indices(std::move(o.indices)),
      keepData(o.keepData),
      id_(NextId()) {
  // Read before the source is cleared, while its released state is still untouched.
  TakeReleased(o);
  o.Clear();
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
  // Without this check a self-move would end in Clear and wipe the mesh.
  if (this == &o) return *this;
  name = std::move(o.name);
  positions = std::move(o.positions);
  normals = std::move(o.normals);
  uvs = std::move(o.uvs);
  colors = std::move(o.colors);
  indices = std::move(o.indices);
  keepData = o.keepData;
  MarkChanged();
  TakeReleased(o);
  o.Clear();
  return *this;
}

void Mesh::Clear() {
  name.clear();
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  indices.clear();
  MarkChanged();
}

void Mesh::TakeReleased(const Mesh& o) {
  released_ = o.released_;
  releasedVertices_ = o.releasedVertices_;
  releasedTriangles_ = o.releasedTriangles_;
  releasedBounds_ = o.releasedBounds_;
}

void Mesh::ReleaseData() {
  // A second pass would find the arrays empty and overwrite the recorded counts with zeros.
  if (released_) return;
  // Must run while the positions are still there and released_ is false, since bounds() returns
  // this very record once the flag is set.
  releasedBounds_ = bounds();
  releasedVertices_ = positions.size();
  releasedTriangles_ = indices.size() / 3;
  // Swapped out, not cleared: clearing keeps the storage.
  std::vector<Vec3>().swap(positions);
  std::vector<Vec3>().swap(normals);
  std::vector<Vec2>().swap(uvs);
  std::vector<Vec4>().swap(colors);
  std::vector<uint32_t>().swap(indices);
  released_ = true;
}

bool Mesh::Validate(std::string* why) const {
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  // An empty mesh passes, but with no positions any index at all is out of range.
  size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return fail("normals do not match the positions");
  if (!uvs.empty() && uvs.size() != n) return fail("uvs do not match the positions");
  if (!colors.empty() && colors.size() != n) return fail("colours do not match the positions");
  if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
  for (uint32_t i : indices)
    if (i >= n) return fail("index " + std::to_string(i) + " out of range");
  return true;
}

MeshBounds Mesh::bounds() const {
  if (released_) return releasedBounds_;
  MeshBounds b;
  // With no positions the default-constructed bounds are returned, since there is no first point
  // to start from.
  if (positions.empty()) return b;
  b.min = b.max = positions[0];
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::RecalculateNormals() {
  // Sums start at zero; a vertex that no triangle uses stays there and ends up as kUp below.
  normals.assign(positions.size(), Vec3(0.f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // A triangle with a bad index is skipped whole, as adding to its corners would write past the
    // array.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised: the cross product's length weights each face by its area.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    n = len > 1e-12f ? n / len : kUp;
  }
  MarkChanged();
}

void Mesh::SetColor(Vec4 color) {
  colors.assign(positions.size(), color);
  MarkChanged();
}

void Mesh::Append(const Mesh& part, const Mat4& transform) {
  // The part's indices count from its own first vertex: with 4 vertices already here, its index 2
  // becomes 6.
  uint32_t base = static_cast<uint32_t>(positions.size());
  size_t before = positions.size();
  // Keep optional attributes aligned: fill the side that lacks them with neutral values.
  bool wantNormals = !normals.empty() || !part.normals.empty();
  bool wantUvs = !uvs.empty() || !part.uvs.empty();
  bool wantColors = !colors.empty() || !part.colors.empty();
  // Vertices already here get up normals before the part's are added, or the new normals would
  // land on the old vertices.
  if (wantNormals && normals.empty() && before) normals.assign(before, kUp);
  if (wantUvs && uvs.empty() && before) uvs.assign(before, Vec2(0.f));
  if (wantColors && colors.empty() && before) colors.assign(before, Vec4(1.f));

  glm::mat3 linear(transform);
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale: doubling
  // x halves a normal's x before it is brought back to unit length.
  glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
  bool mirrored = glm::determinant(linear) < 0.f;
  for (size_t i = 0; i < part.positions.size(); ++i) {
    positions.push_back(Vec3(transform * Vec4(part.positions[i], 1.f)));
    if (wantNormals) {
      // Covers a part without normals as well as one with too few, so exactly one normal is added
      // per position.
      Vec3 n = i < part.normals.size() ? normalMat * part.normals[i] : kUp;
      float len = glm::length(n);
      normals.push_back(len > 1e-12f ? n / len : kUp);
    }
    if (wantUvs) uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0.f));
    if (wantColors) colors.push_back(i < part.colors.size() ? part.colors[i] : Vec4(1.f));
  }
  for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
    // A mirroring transform turns the faces inside out; swapping two corners turns them back.
    indices.push_back(base + part.indices[t]);
    // In a mirrored part the triangle 0, 1, 2 is stored as 0, 2, 1, each offset by base.
    indices.push_back(base + part.indices[t + (mirrored ? 2 : 1)]);
    indices.push_back(base + part.indices[t + (mirrored ? 1 : 2)]);
  }
  MarkChanged();
}

}  // namespace fc
