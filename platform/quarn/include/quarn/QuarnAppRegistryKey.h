// The registry key text of the host's application object: the host's name,
// a backslash and its major version ("Quarnel\4"). Plug-ins read the
// host's version from it.
#pragma once

const wchar_t* QuarnAppRegistryKey();
