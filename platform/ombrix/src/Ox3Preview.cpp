#include "ombrix/Ox3Preview.h"

#include "ombrix/Ox3DibSection.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3PlantDef.h"

#include <windows.h>

struct COx3MaterialPreview::Impl {
  HWND window = nullptr;
  COx3Doc* doc = nullptr;
  std::unique_ptr<COx3Material> material;
  int scaleType = 0;
  std::unique_ptr<COx3DibSection> picture;
};

COx3MaterialPreview::COx3MaterialPreview() : m_impl(std::make_unique<Impl>()) {}
COx3MaterialPreview::~COx3MaterialPreview() = default;

int COx3MaterialPreview::Init(HWND window, COx3Doc* doc) {
  if (!IsWindow(window) || doc == nullptr) return 0;
  m_impl->window = window;
  m_impl->doc = doc;
  return 1;
}

int COx3MaterialPreview::SetMaterial(const COx3Material* material) {
  m_impl->material.reset();
  if (material == nullptr) return 0;
  m_impl->material.reset(new COx3Material(*material));
  return m_impl->material ? 1 : 0;
}

int COx3MaterialPreview::SetPreviewScaleType(int type) {
  if (type < 0 || type > 2) return 0;
  m_impl->scaleType = type;
  return 1;
}

int COx3MaterialPreview::PreviewScaleType() const { return m_impl->scaleType; }

// Not rendered yet.
int COx3MaterialPreview::Update(int) {
  m_impl->picture.reset();
  return 0;
}

HBITMAP COx3MaterialPreview::PreviewDibSection() const {
  return m_impl->picture ? m_impl->picture->Bitmap() : nullptr;
}

const COx3DibSection* COx3MaterialPreview::Picture() const { return m_impl->picture.get(); }

struct COx3PlantPreview::Impl {
  HWND window = nullptr;
  COx3Doc* doc = nullptr;
  std::unique_ptr<COx3PlantDef> plant;
  int method = 2;
  std::unique_ptr<COx3DibSection> picture;
};

COx3PlantPreview::COx3PlantPreview() : m_impl(std::make_unique<Impl>()) {}
COx3PlantPreview::~COx3PlantPreview() = default;

int COx3PlantPreview::Init(HWND window, COx3Doc* doc) {
  if (!IsWindow(window) || doc == nullptr) return 0;
  m_impl->window = window;
  m_impl->doc = doc;
  return 1;
}

int COx3PlantPreview::SetRenderMethod(int method) {
  if (method != 1 && method != 2) return 0;
  m_impl->method = method;
  return 1;
}

int COx3PlantPreview::RenderMethod() const { return m_impl->method; }

int COx3PlantPreview::SetPlantDef(const COx3PlantDef* plant) {
  m_impl->plant.reset();
  if (plant == nullptr) return 0;
  m_impl->plant.reset(new COx3PlantDef(*plant));
  return m_impl->plant ? 1 : 0;
}

// Not rendered yet.
int COx3PlantPreview::Update(int) {
  m_impl->picture.reset();
  return 0;
}

HBITMAP COx3PlantPreview::PreviewDibSection() const {
  return m_impl->picture ? m_impl->picture->Bitmap() : nullptr;
}

const COx3DibSection* COx3PlantPreview::Picture() const { return m_impl->picture.get(); }
