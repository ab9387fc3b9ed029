#pragma once
// Generated geometry as the game builds it (vertices, triangles as index triples, texture
// coordinates), and the MeshFilter that holds an object's mesh. Triangles that name a vertex
// the mesh does not have are refused with a log line, leaving the old triangles.

#include <memory>
#include <string>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Mesh {
public:
    std::string name;

    const std::vector<Vec3>& vertices() const { return vertexList; }
    const std::vector<int>& triangles() const { return triangleList; }
    const std::vector<Vec2>& uv() const { return uvList; }
    const std::vector<Vec3>& normals() const { return normalList; }
    int vertexCount() const { return static_cast<int>(vertexList.size()); }
    const Bounds& bounds() const { return box; }

    void SetVertices(std::vector<Vec3> values);
    bool SetTriangles(std::vector<int> values);  // false (logged) when an index is out of range
    void SetUV(std::vector<Vec2> values);
    void Clear();
    void RecalculateNormals();
    void RecalculateBounds();

private:
    std::vector<Vec3> vertexList;
    std::vector<int> triangleList;
    std::vector<Vec2> uvList;
    std::vector<Vec3> normalList;
    Bounds box;
};

class MeshFilter : public Component {
public:
    // The object's own mesh, made empty on first use.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> value) { meshValue = std::move(value); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return meshValue; }
    void SetSharedMesh(std::shared_ptr<Mesh> value) { meshValue = std::move(value); }
    std::string_view TypeName() const override { return "MeshFilter"; }

private:
    std::shared_ptr<Mesh> meshValue;
};

}  // namespace engine
