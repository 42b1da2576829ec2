#include "TarskBake.h"

#include "core/VantorCommands.h"
#include "objects/TarskSettings.h"

TarskBakeOptions::TarskBakeOptions(CQuarnDoc* doc) : m_pDoc(doc != nullptr ? doc : QuarnApp().ActiveDoc()) {}

TarskWaitScope::TarskWaitScope() : m_dGamma(TarskGamma) {}
TarskWaitScope::~TarskWaitScope() = default;

int BakeRenderTextures(const TarskBakeOptions&, const LX_SimpleArray<const CQuarnObject*>&) {
  ReportNotAvailable(L"Texture baking");
  return 3;
}

int BakeOneObject(const TarskBakeOptions& options, const CQuarnObject* object) {
  LX_SimpleArray<const CQuarnObject*> objects;
  objects.Append(object);
  return BakeRenderTextures(options, objects);
}

unsigned char TarskChannelByte(double, double) { return 0; }
