// The data source of every clipboard copy and drag start of library items,
// environments and content tabs.
#pragma once

#include <afxole.h>

class CVtOleDataSource : public COleDataSource {
 public:
  ~CVtOleDataSource() override;

  // A new data source (the clipboard or the drag takes it), or null when
  // out of memory.
  static CVtOleDataSource* Create();

 private:
  CVtOleDataSource() = default;
};
