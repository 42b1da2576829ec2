#include "VantorToolkit.h"

CVantorToolkit::CVantorToolkit() {
  SetBitmapCachingOn(1);
  SetPlantPreviewSkyColor(54, 227, 252);
}

CVantorToolkit::~CVantorToolkit() = default;

int CVantorToolkit::FindFile(const wchar_t* name, wchar_t* result, int resultSize) {
  return COx3Toolkit::FindFile(name, result, resultSize);
}

int CVantorToolkit::SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue) {
  const int result = COx3Toolkit::SetPlantPreviewSkyColor(red, green, blue);
  if (result > 0) {
    m_PlantPreviewSky[0] = red;
    m_PlantPreviewSky[1] = green;
    m_PlantPreviewSky[2] = blue;
  }
  return result;
}

void CVantorToolkit::EmptyCachedLists() {
  m_LibRecs.Empty();
  m_NamesNotFound.Empty();
}
