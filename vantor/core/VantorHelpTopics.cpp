/*
 * Turns a command's English name into the address of its page inside the compiled help file.
 * ContextHelpURL joins a path it keeps for the process with the page FindHelpTopic gets by binary
 * search; this kept path is separate from the one DisplayHelp uses, and each has its own reset.
 */
#include "VantorHelpTopics.h"

#include <QuarnSdk.h>

#include "core/VantorApp.h"
#include "core/VantorCommands.h"
#include "core/VantorHelp.h"
#include "core/VantorHelpers.h"
#include "core/VantorPlugIn.h"

namespace {

// The escaped help file path, found once it exists.
LX_wString g_helpPath;

int TopicCount() {
  // Counted once, on the first call; the null key that ends the table is not included.
  static const int count = [] {
    int n = 0;
    while (VantorHelpTopicTable[n].key != nullptr) ++n;
    return n;
  }();
  return count;
}

}  // namespace

const wchar_t* FindHelpTopic(const wchar_t* key) {
  if (VantorHelpTopicTable[0].key == nullptr || key == nullptr) return nullptr;
  // The keys are upper case and Compare heeds case, so the name is raised first.
  LX_wString upper = key;
  upper.MakeUpper();
  int low = 0, high = TopicCount() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int order = upper.Compare(VantorHelpTopicTable[middle].key);
    if (order == 0) return VantorHelpTopicTable[middle].page;
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  return nullptr;
}

void ResetHelpTopicPath() { g_helpPath.Empty(); }

bool CVantorCommand::ContextHelpURL(LX_wString& url) const {
  if (g_helpPath.IsEmpty()) {
    CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
    if (plugin == nullptr) return false;
    GetHelpFilePath(*plugin, g_helpPath);
    if (g_helpPath.IsEmpty()) return false;
    if (!CQuarnFileUtilities::FileExists(g_helpPath)) {
      // Emptied so that the next request looks again, in case the file has appeared by then.
      g_helpPath.Empty();
      return false;
    }
    // Escaped once, as it is stored: a second pass would turn "%20" into "%2520".
    EscapeForUrl(g_helpPath, true);
  }
  const wchar_t* page = FindHelpTopic(EnglishCommandName());
  if (page == nullptr || *page == 0) return false;
  url.Format(L"mk:@MSITStore:%s::/%s", g_helpPath.Array(), page);
  return url.IsNotEmpty();
}
