#include <lattix.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A 2 x 2 grid of unit quads in the plane z = 0 over [0, 2] x [0, 2]; each
// quad has vertices of its own (as meshes split for texture coordinates
// do), so shared corners meet only by position.
LX_Mesh Grid() {
  LX_Mesh mesh;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const int a = mesh.AppendVertex(LX_3dPoint(i, j, 0));
      const int b = mesh.AppendVertex(LX_3dPoint(i + 1, j, 0));
      const int c = mesh.AppendVertex(LX_3dPoint(i + 1, j + 1, 0));
      const int d = mesh.AppendVertex(LX_3dPoint(i, j + 1, 0));
      EXPECT_TRUE(mesh.AppendQuad(a, b, c, d));
    }
  }
  return mesh;
}

std::vector<LX_CMX_EVENT> Hits(const LX_Mesh& mesh, const LX_Line& line, double tolerance = 2.220446049250313e-14,
                               double overlap = 1.490116119385e-8) {
  LX_SimpleArray<LX_CMX_EVENT> events;
  const LX_MeshTreeNode* tree = mesh.MeshTree();
  EXPECT_NE(tree, nullptr);
  if (tree == nullptr) return {};
  const int n = tree->IntersectLine(line, events, tolerance, overlap);
  EXPECT_EQ(n, events.Count());
  return std::vector<LX_CMX_EVENT>(events.begin(), events.end());
}

LX_Line Down(double x, double y) { return LX_Line(LX_3dPoint(x, y, 5), LX_3dPoint(x, y, -5)); }

TEST(LattixMeshTopology, JoinsVerticesByPositionAndSharesEdges) {
  const LX_Mesh mesh = Grid();
  const LX_MeshTopology& top = mesh.Topology();
  EXPECT_EQ(top.Mesh(), &mesh);
  EXPECT_EQ(top.TopVertexCount(), 9);
  EXPECT_EQ(top.TopEdgeCount(), 12);
  // The middle vertex is one topological vertex for the four quads.
  const int middle = top.TopVertexOf(2);
  for (int v : {2, 7, 9, 12}) EXPECT_EQ(top.TopVertexOf(v), middle);
  EXPECT_EQ(top.TopVertexPoint(middle), LX_3dPoint(1, 1, 0));
  // The edge from (1,0) to (1,1) belongs to the first two quads.
  const int e = top.TopEdge(top.TopVertexOf(1), middle);
  ASSERT_GE(e, 0);
  EXPECT_EQ(top.m_tope[e].m_topf_count, 2);
  EXPECT_EQ(top.m_topf[0].m_topei[1], e);
  EXPECT_EQ(top.m_topf[1].m_topei[3], e);
  EXPECT_EQ(top.TopEdge(top.TopVertexOf(0), middle), -1);   // a diagonal is no edge
}

TEST(LattixMeshTree, LineHitsTellWhereTheyLand) {
  const LX_Mesh mesh = Grid();
  const LX_MeshTopology& top = mesh.Topology();
  struct Case {
    const char* what;
    LX_Line line;
    LX_COMPONENT_INDEX::TYPE kind;
    int index;   // topological vertex or edge, or face
    LX_3dPoint point;
    double param = 0.5;
  };
  const int middle = top.TopVertexOf(2);
  const int shared_edge = top.TopEdge(top.TopVertexOf(1), middle);
  const int border_edge = top.TopEdge(top.TopVertexOf(0), top.TopVertexOf(1));
  const Case cases[] = {
      {"inside a face", Down(1.25, 0.6), LX_COMPONENT_INDEX::mesh_face, 1, LX_3dPoint(1.25, 0.6, 0)},
      {"on a quad's diagonal", Down(0.5, 0.5), LX_COMPONENT_INDEX::mesh_face, 0, LX_3dPoint(0.5, 0.5, 0)},
      {"through the vertex four quads share", Down(1, 1), LX_COMPONENT_INDEX::meshtop_vertex, middle,
       LX_3dPoint(1, 1, 0)},
      {"through a corner of the grid", Down(0, 0), LX_COMPONENT_INDEX::meshtop_vertex, top.TopVertexOf(0),
       LX_3dPoint(0, 0, 0)},
      {"across the edge two quads share", Down(1, 0.5), LX_COMPONENT_INDEX::meshtop_edge, shared_edge,
       LX_3dPoint(1, 0.5, 0)},
      {"across a border edge", Down(0.5, 0), LX_COMPONENT_INDEX::meshtop_edge, border_edge, LX_3dPoint(0.5, 0, 0)},
      {"slanting into a face", LX_Line(LX_3dPoint(-1, -1, 4), LX_3dPoint(2, 1.75, -1)), LX_COMPONENT_INDEX::mesh_face,
       3, LX_3dPoint(1.4, 1.2, 0), 0.8},
      {"slanting through a vertex", LX_Line(LX_3dPoint(-1, -1, 4), LX_3dPoint(1.5, 1.5, -1)),
       LX_COMPONENT_INDEX::meshtop_vertex, middle, LX_3dPoint(1, 1, 0), 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LX_CMX_EVENT> events = Hits(mesh, c.line);
    ASSERT_EQ(events.size(), 1u);
    const LX_CMX_EVENT& e = events[0];
    EXPECT_EQ(e.m_type, LX_CMX_EVENT::cmx_point);
    EXPECT_EQ(e.m_M[0].m_ci.m_type, c.kind);
    EXPECT_EQ(e.m_M[0].m_ci.m_index, c.index);
    EXPECT_EQ(e.m_M[0].m_mesh, &mesh);
    EXPECT_NEAR(e.m_M[0].m_P.DistanceTo(c.point), 0.0, 1e-14);
    EXPECT_NEAR(e.m_C[0], c.param, 1e-14);
    // The corner weights give the point back.
    const LX_MeshFace& f = mesh.m_F[e.m_M[0].m_face_index];
    LX_3dPoint p;
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
      p += mesh.m_V[f.vi[i]].ToDouble() * e.m_M[0].m_t[i];
      sum += e.m_M[0].m_t[i];
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(p.DistanceTo(c.point), 0.0, 1e-12);
  }
  EXPECT_TRUE(Hits(mesh, Down(3, 1)).empty());
  EXPECT_TRUE(Hits(mesh, LX_Line(LX_3dPoint(1, 1, 5), LX_3dPoint(1, 1, 1))).empty());   // stops short
  EXPECT_TRUE(Hits(mesh, LX_Line(LX_3dPoint(1, 1, 0.5), LX_3dPoint(1, 1, 0.5))).empty());   // no line at all
}

TEST(LattixMeshTree, EventsComeInOrderAlongTheLine) {
  // The grid and a copy 2 above it: a line from below meets the lower first.
  LX_Mesh mesh = Grid();
  LX_Mesh upper = Grid();
  LX_Xform up;
  up.Translation(0, 0, 2);
  upper.Transform(up);
  mesh.Append(upper);
  const std::vector<LX_CMX_EVENT> events = Hits(mesh, LX_Line(LX_3dPoint(0.3, 0.7, -1), LX_3dPoint(0.3, 0.7, 5)));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NEAR(events[0].m_M[0].m_P.z, 0.0, 1e-14);
  EXPECT_NEAR(events[1].m_M[0].m_P.z, 2.0, 1e-14);
  EXPECT_LT(events[0].m_C[0], events[1].m_C[0]);
}

TEST(LattixMeshTree, ALineInTheMeshPlaneOverlapsTheFacesItCrosses) {
  const LX_Mesh mesh = Grid();
  const std::vector<LX_CMX_EVENT> events = Hits(mesh, LX_Line(LX_3dPoint(-1, 0.5, 0), LX_3dPoint(3, 0.5, 0)));
  ASSERT_EQ(events.size(), 2u);   // one per quad it runs across
  double from = 10, to = -10;
  for (const LX_CMX_EVENT& e : events) {
    EXPECT_EQ(e.m_type, LX_CMX_EVENT::cmx_overlap);
    EXPECT_LT(e.m_C[0], e.m_C[1]);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(e.m_M[i].m_P.y, 0.5, 1e-14);
      from = std::min(from, e.m_M[i].m_P.x);
      to = std::max(to, e.m_M[i].m_P.x);
    }
  }
  EXPECT_NEAR(from, 0.0, 1e-12);
  EXPECT_NEAR(to, 2.0, 1e-12);
  EXPECT_NEAR(events[0].m_C[0], 0.25, 1e-12);
  // Lifted above the plane by more than the overlap tolerance: nothing.
  EXPECT_TRUE(Hits(mesh, LX_Line(LX_3dPoint(-1, 0.5, 1e-6), LX_3dPoint(3, 0.5, 1e-6))).empty());
}

TEST(LattixMeshTree, KeptUntilTheMeshChanges) {
  LX_Mesh mesh = Grid();
  const LX_MeshTreeNode* tree = mesh.MeshTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(mesh.MeshTree(), tree);
  EXPECT_EQ(tree->Mesh(), &mesh);
  // Raise the whole grid through the arrays: the next tree sees it.
  for (LX_3fPoint& p : mesh.m_V) p.z = 3.0f;
  const std::vector<LX_CMX_EVENT> events = Hits(mesh, Down(1.25, 0.6));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].m_M[0].m_P.z, 3.0, 1e-14);
  // A copy has a tree of its own.
  const LX_Mesh copy(mesh);
  ASSERT_NE(copy.MeshTree(), nullptr);
  EXPECT_EQ(copy.MeshTree()->Mesh(), &copy);
  EXPECT_EQ(LX_Mesh().MeshTree(), nullptr);
  EXPECT_EQ(LX_Mesh().Topology().TopVertexCount(), 0);
}

}  // namespace
