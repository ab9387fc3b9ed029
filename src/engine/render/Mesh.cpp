/*
 * Keeps triangle indexes within the vertex list, which lets the normal calculation index vertices
 * without checks. Vertices therefore go in before the triangles that use them. New vertices
 * refresh the bounds at once, while normals change only through RecalculateNormals or Clear.
 */
#include "engine/render/Mesh.h"

#include "engine/Log.h"

namespace engine {

// One index out of range drops the whole list: going from 4 vertices to 3 with a triangle that
// uses index 3 leaves no triangles.
void Mesh::SetVertices(std::vector<Vec3> values) {
    vertexList = std::move(values);
    // Triangles that pointed past the new end would draw garbage: drop them.
    for (int i : triangleList)
        if (i < 0 || i >= vertexCount()) {
            triangleList.clear();
            break;
        }
    RecalculateBounds();
}

bool Mesh::SetTriangles(std::vector<int> values) {
    if (values.size() % 3 != 0) {
        Debug::LogError("Mesh '" + name + "': " + std::to_string(values.size()) + " triangle indexes are not whole triangles");
        return false;
    }
    for (int i : values)
        if (i < 0 || i >= vertexCount()) {
            Debug::LogError("Mesh '" + name + "': triangle index " + std::to_string(i) + " is out of range (" +
                            std::to_string(vertexCount()) + " vertices)");
            return false;
        }
    triangleList = std::move(values);
    return true;
}

void Mesh::SetUV(std::vector<Vec2> values) { uvList = std::move(values); }

void Mesh::Clear() {
    vertexList.clear();
    triangleList.clear();
    uvList.clear();
    normalList.clear();
    box = Bounds();
}

void Mesh::RecalculateNormals() {
    normalList.assign(vertexList.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < triangleList.size(); t += 3) {
        auto a = static_cast<size_t>(triangleList[t]);
        auto b = static_cast<size_t>(triangleList[t + 1]);
        auto c = static_cast<size_t>(triangleList[t + 2]);
        // The cross product's length is twice the triangle's area, so large triangles weigh more
        // in a shared vertex's normal. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1); swapping
        // two corners flips it.
        Vec3 n = glm::cross(vertexList[b] - vertexList[a], vertexList[c] - vertexList[a]);
        normalList[a] += n;
        normalList[b] += n;
        normalList[c] += n;
    }
    // A vertex in no triangle, or whose sum cancels out, keeps a zero normal; normalizing it would
    // divide by zero.
    for (Vec3& n : normalList)
        if (glm::length(n) > 0) n = glm::normalize(n);
}

void Mesh::RecalculateBounds() {
    if (vertexList.empty()) {
        box = Bounds();
        return;
    }
    Vec3 lo = vertexList.front(), hi = vertexList.front();
    for (const Vec3& v : vertexList) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Extents are half sizes: x from -1 to 3 gives centre 1 and extent 2.
    box.center = (lo + hi) * 0.5f;
    box.extents = (hi - lo) * 0.5f;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!meshValue) meshValue = std::make_shared<Mesh>();
    return meshValue;
}

}  // namespace engine
