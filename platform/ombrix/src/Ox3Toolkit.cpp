#include "ombrix/Ox3Toolkit.h"

#include "Files.h"

#include <atomic>
#include <cwchar>

namespace {
std::atomic<COx3Toolkit*> g_current{nullptr};
}

int COx3FileList::AddItem(const wchar_t* path) {
  if (!path || !*path) return 0;
  m_items.emplace_back(path);
  return 1;
}

int COx3FileList::Count() const { return int(m_items.size()); }

const wchar_t* COx3FileList::FirstItem() {
  m_next = 0;
  return NextItem();
}

const wchar_t* COx3FileList::NextItem() {
  if (m_next >= m_items.size()) return nullptr;
  return m_items[m_next++].c_str();
}

void COx3FileList::Empty() {
  m_items.clear();
  m_next = 0;
}

COx3Toolkit::COx3Toolkit() { g_current.store(this); }

COx3Toolkit::~COx3Toolkit() {
  COx3Toolkit* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

COx3Toolkit* COx3Toolkit::Current() { return g_current.load(); }

int COx3Toolkit::UIMaterialLibrary(HWND, wchar_t*, wchar_t*, int) { return 0; }

HWND COx3Toolkit::GetClientAppWindow() { return nullptr; }

int COx3Toolkit::StatusMessage(const wchar_t*) { return 0; }

int COx3Toolkit::FindLibraryFiles(const wchar_t*, COx3FileList*) { return 0; }

int COx3Toolkit::FindFile(const wchar_t* name, wchar_t* result, int resultSize) {
  if (!name || !*name || !result || resultSize < 1) return 0;
  std::wstring base(name);
  const std::size_t slash = base.find_last_of(L"\\/");
  if (slash != std::wstring::npos) base = base.substr(slash + 1);
  for (const std::wstring& folder : m_folders) {
    if (folder.empty()) continue;
    std::wstring candidate = folder;
    if (candidate.back() != L'\\' && candidate.back() != L'/') candidate += L'\\';
    candidate += base;
    if (ox3::FileExists(ox3::LocalPath(candidate)) && int(candidate.size()) < resultSize) {
      std::wcsncpy(result, candidate.c_str(), std::size_t(resultSize));
      result[resultSize - 1] = 0;
      return 1;
    }
  }
  return 0;
}

int COx3Toolkit::SelectImageMap(HWND, wchar_t*) { return 0; }

int COx3Toolkit::NewLibraryName(HWND, int, wchar_t*) { return 0; }

int COx3Toolkit::LowMemory() { return 0; }

int COx3Toolkit::NotImplemented(const wchar_t*) { return 0; }

HPALETTE COx3Toolkit::Palette() { return nullptr; }

int COx3Toolkit::Help(int) { return 0; }

int COx3Toolkit::SetGammaCorrectionForSimpleRaytracing(double gamma) {
  if (!(gamma > 0.0) || gamma > 10.0) return 0;
  m_gamma = gamma;
  return 1;
}

int COx3Toolkit::SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue) {
  m_skyColor[0] = red;
  m_skyColor[1] = green;
  m_skyColor[2] = blue;
  return 1;
}

int COx3Toolkit::LoadUnicodeFile(const wchar_t*) { return 0; }

int COx3Toolkit::Init(const wchar_t* supportFolder, const wchar_t* binFolder, const wchar_t* uniFolder) {
  m_folders[0] = supportFolder ? supportFolder : L"";
  m_folders[1] = binFolder ? binFolder : L"";
  m_folders[2] = uniFolder ? uniFolder : L"";
  m_initialized = true;
  return 1;
}

const wchar_t* COx3Toolkit::Folder(int which) const {
  return which >= 0 && which < 3 ? m_folders[which].c_str() : L"";
}

int COx3Toolkit::IsInitialized() const { return m_initialized ? 1 : 0; }

void COx3Toolkit::SetHeapGenerateExceptions(int on) { m_heapExceptions = on; }

int COx3Toolkit::HeapGenerateExceptions() const { return m_heapExceptions; }

int COx3Toolkit::SetHelpFileName(const wchar_t* fileName) {
  m_helpFile = fileName ? fileName : L"";
  return 1;
}

const wchar_t* COx3Toolkit::HelpFileName() const { return m_helpFile.c_str(); }

double COx3Toolkit::GammaCorrectionForSimpleRaytracing() const { return m_gamma; }

int COx3Toolkit::SetBitmapCachingOn(int on) {
  m_bitmapCaching = on ? 1 : 0;
  return 1;
}

int COx3Toolkit::BitmapCachingOn() const { return m_bitmapCaching; }

void COx3Toolkit::PlantPreviewSkyColor(unsigned char rgb[3]) const {
  rgb[0] = m_skyColor[0];
  rgb[1] = m_skyColor[1];
  rgb[2] = m_skyColor[2];
}

void COx3Toolkit::SetCurrentDocument(COx3Doc* doc) { m_currentDoc = doc; }

COx3Doc* COx3Toolkit::CurrentDocument() const { return m_currentDoc; }

int COx3ColorPicker::PickColor(HWND, float*) { return 0; }
