// RPC content: a ready-made object (a person, a car) kept in an ".rpc"
// file: a preview mesh to place it by, and a picture that the render shows
// as a billboard standing at the object's location, turned about its z
// axis to face the camera.
//
// An RPC is configured (file, location, x and z axes) and then loaded; the
// file is outside input and is checked against its own length before
// anything it says is used.
#pragma once

#include "ombrix/Ox3Entity.h"
#include "ombrix/RpcFile.h"

#include <memory>
#include <string>
#include <vector>

class COx3Doc;

// One face of a preview: three vertex indexes (the rest is unused).
struct COx3RpcPreviewFace {
  int vi[3];
  int reserved[3];
};
static_assert(sizeof(COx3RpcPreviewFace) == 24);

// The preview geometry of a loaded RPC (model coordinates of the content,
// standing on the origin with z up, facing -y). It belongs to the RPC that
// made it until it is released (or the RPC goes).
struct COx3RpcPreview {
  int vertexCount = 0;
  int faceCount = 0;
  const double* vertices = nullptr;           // three per vertex
  const COx3RpcPreviewFace* faces = nullptr;
};

class COx3Rpc : public COx3Entity {
 public:
  explicit COx3Rpc(COx3Doc* doc = nullptr);
  COx3Rpc(const COx3Rpc&) = delete;
  COx3Rpc& operator=(const COx3Rpc&) = delete;
  ~COx3Rpc() override;

  int SetFileName(const wchar_t* path);
  int FileName(wchar_t* buffer, int size) const;
  int SetLocation(const double point[3]);
  int Location(double point[3]) const;
  int SetXAxis(const double axis[3]);
  int XAxis(double axis[3]) const;
  int SetZAxis(const double axis[3]);
  int ZAxis(double axis[3]) const;

  // Reads the file named (exactly that file, no search); > 0 on success, 0
  // when it cannot be read or is not a sound RPC file (the RPC then has no
  // content, whatever it held before).
  int Load();
  int IsLoaded() const;

  // The loaded content's preview in model units (metres divided by the
  // document's Scale, metres per model unit), not placed at the location;
  // null when nothing is loaded or memory runs out. Give it back with
  // ReleasePreviewGeometry (which ignores what this RPC did not make).
  COx3RpcPreview* PreviewGeometry();
  void ReleasePreviewGeometry(COx3RpcPreview* preview);

  // The loaded content (null when nothing is loaded), for the render.
  std::shared_ptr<const ox3::RpcContent> Content() const { return m_content; }

 private:
  std::wstring m_file;
  double m_location[3] = {0, 0, 0};
  double m_xAxis[3] = {1, 0, 0};
  double m_zAxis[3] = {0, 0, 1};
  std::shared_ptr<const ox3::RpcContent> m_content;
  struct OwnedPreview;
  std::vector<std::unique_ptr<OwnedPreview>> m_previews;  // handed out, not yet released
};
