// The EPix export: the finished render with its depth and material index
// as one little-endian TIFF file of three images (colour, depth, material),
// with the camera and the materials in private blocks (tag 34953).
//
// The file is read by standard TIFF readers: the Software text's count
// includes its terminating zero, the depth and material images say they are
// min-is-black grey, and values that fit into a directory entry's four bytes
// are stored in the entry. The file is written as a replacement of the
// target, which the platform makes beside it and renames over it when the
// file is closed whole, so a failed export leaves neither a half file nor a
// damaged earlier one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <lattix.h>
#include <ox3objects.h>

#include <afxwin.h>

struct EPixCamera {
  int32_t parallel = 1;
  double location[3] = {0, 0, 0};
  double right[3] = {1, 0, 0};
  double up[3] = {0, 0, 1};
  double direction[3] = {0, 1, 0};
  double axis[3] = {0, 0, 1};
  double corner1[3] = {0, 1, 0};
  double corner2[3] = {1, 0, 0};
  double nearPlane = 0;
  double farPlane = 1;
  double unitScale = 1;
  int32_t unitCode = 0;
};

class EPixFile {
 public:
  // A failed write, seek, position query or close; what() is the C
  // library's text for the errno it was made with.
  class Error : public std::runtime_error {
   public:
    Error();
    const char* what() const noexcept override;
    int Errno() const { return m_errno; }

   private:
    int m_errno;
  };

  // Creates the file (a replacement of the target) and writes the header.
  // Throws Error when the file cannot be created or written.
  EPixFile(unsigned short width, const wchar_t* path, unsigned short height, const char* creator,
           const EPixCamera& camera);
  // Finishes a file still open, swallowing errors; a file whose writes
  // failed leaves the old one as it was.
  virtual ~EPixFile();

  // Writes the row held in the row buffers.
  virtual void WriteScanLine();
  // Appends a material record.
  virtual void WriteMaterial(unsigned short index, unsigned char red, unsigned char green, unsigned char blue,
                             const char* text);
  // Writes the three directories and the header's first directory
  // position, and closes the file, which then replaces the old one.
  virtual void Finish();

  uint8_t* RgbRow() { return m_rgb.data(); }
  uint32_t* DepthRow() { return m_depth.data(); }
  uint16_t* MaterialRow() { return m_material.data(); }
  int Stride() const { return m_stride; }

 private:
  struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;   // the value itself, or the position of the values
  };
  long Tell();
  void Put(const void* data, size_t size);
  void Put16(uint16_t value);
  void Put32(uint32_t value);
  void PadToEven();
  // Writes the values of an entry whose values do not fit in it; answers
  // the entry (value inline when they fit).
  Entry ShortArray(uint16_t tag, uint16_t value, uint32_t count);
  Entry StripOffsets(int offsetInRow);
  long WriteDirectory(const std::vector<Entry>& entries, uint32_t next);
  long WriteMaterialDirectory();
  long WriteDepthDirectory(long materialDirectory);
  long WriteColourDirectory(long depthDirectory);
  void Close();
  [[noreturn]] void Fail();

  std::vector<uint8_t> m_rgb;
  std::vector<uint32_t> m_depth;
  std::vector<uint16_t> m_material;
  unsigned short m_width;
  unsigned short m_height;
  std::string m_creator;
  EPixCamera m_camera;
  FILE* m_file = nullptr;
  long m_dataStart = 0;
  uint16_t m_rgbBytes, m_depthBytes, m_materialBytes;
  int m_depthOffset, m_materialOffset, m_rgbOffset;
  int m_stride;
  int m_lastMaterial = 0;
  int m_materialCount = 0;
  std::wstring m_path;
  bool m_finished = false;
  bool m_failed = false;
};

class EPixExport {
 public:
  EPixExport(COx3Doc* doc, COx3View* view) : m_doc(doc), m_view(view) {}

  // False for an empty path, an empty or oversized image, an unknown unit
  // scale (all before a file exists) and any write failure.
  bool Write(const wchar_t* path);

  // The ray of pixel (x, y) of a w × h image, d long.
  void PixelRay(int w, int h, double x, double y, double d, double ray[3]) const;
  // The nearest and farthest z of the pixels that have depth (1e20 and
  // -1e20 when none has).
  void GetDepthRange(double& nearest, double& farthest) const;
  // The stored depth value of z between near and far.
  static uint32_t DepthValue(double z, double nearPlane, double farPlane);
  // The unit code of a unit scale; -1 for a scale the format has no code for.
  static int UnitCode(double unitScale);
  // The record text of a material: the library's file name, a backslash and
  // the material name.
  static std::wstring MaterialRecordText(const wchar_t* library, const wchar_t* name);

 private:
  COx3Doc* m_doc;
  COx3View* m_view;
};

// The save dialog; an empty path offers the last one chosen in this process.
bool AskEPixFileName(CWnd* parent, LX_wString& path);
// Asks the name, then writes; false on cancel and on failure.
bool ExportEPix(EPixExport& exporter, CWnd* parent);
