// The host's commands of its dialogs of pages and of the selection.
//
//   OptionsPage [_<page>]              the Options dialog at the page
//   DocumentPropertiesPage [_<page>]   the Document Properties dialog; the
//                                      current renderer's page is "Render"
//   PropertiesPage [_<page>]           the Object Properties dialog over the
//                                      selected objects; its first page is the
//                                      host's "Material" page (one selected
//                                      object): buttons Assign, Edit and New
//                                      hand the object's render material to
//                                      the current render plug-in; the "-"
//                                      form takes _Assign, _Edit or _New, and
//                                      _Enter prints the material and the
//                                      buttons' states
// A page is named by its English title without blanks, its local title, or
// a title path ("Vantor>Sounds"); _Enter opens the first page. The "-" form
// runs the page's command-line form instead of the dialog, reading the rest
// of the script (object pages get the selected objects).
//
//   Select <objects> _Enter            adds the objects to the selection
//   SelNone                            empties the selection
#pragma once

#include <QuarnSdk.h>

namespace quarnhost {

CQuarnCommand::result OptionsPageCommand(const CQuarnCommandContext& context);
CQuarnCommand::result DocumentPropertiesPageCommand(const CQuarnCommandContext& context);
CQuarnCommand::result PropertiesPageCommand(const CQuarnCommandContext& context);
CQuarnCommand::result SelectCommand(const CQuarnCommandContext& context);
CQuarnCommand::result SelNoneCommand(const CQuarnCommandContext& context);

}  // namespace quarnhost
