// The engine toolkit that both render plug-ins share: the application keeps
// one, made by the first plug-in that loads.
//
// It keeps two lists for the engine's file searches: library records and
// the file names searched for and not found. The searches themselves (the
// product's search order over the document, library and support folders)
// come with the engine callbacks; until then the engine's own search over
// the toolkit's folders stands.
#pragma once

#include <lattix.h>

#include "render/QnOxToolkit.h"

class CVantorToolkit : public CQnOxToolkit {
 public:
  // One library entry of the engine's file lists.
  class CLibRec {
   public:
    LX_wString m_Folder;
    LX_wString m_FileName;
  };

  // Bitmap caching on and the plant preview sky colour 54, 227, 252.
  CVantorToolkit();
  ~CVantorToolkit() override;

  int FindFile(const wchar_t* name, wchar_t* result, int resultSize) override;
  // The engine's operation; the colour is kept when the engine accepts it.
  int SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue) override;

  // Empties both lists (a new document searches its own folders anew).
  void EmptyCachedLists();
  const LX_ClassArray<CLibRec>& LibraryRecords() const { return m_LibRecs; }
  LX_ClassArray<LX_wString>& NamesNotFound() { return m_NamesNotFound; }
  const unsigned char* PlantPreviewSky() const { return m_PlantPreviewSky; }

 private:
  unsigned char m_PlantPreviewSky[3] = {54, 227, 252};
  LX_ClassArray<CLibRec> m_LibRecs;
  LX_ClassArray<LX_wString> m_NamesNotFound;
};
