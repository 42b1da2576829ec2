// Files of a light fixture for tests: a lamp model whose lights have been
// turned into fixture-light points, and a light library that holds a
// fixture made from such a model.
#pragma once

#include <string>

// Runs quarn (with the built plug-ins, on a home of its own below `folder`)
// on a script that builds a small lamp around the origin, in meters: the
// box "Housing" (0.6 wide, 0.4 deep, 0.3 high, its underside at z = 0), two
// spot lights "Lamp 1" at (-0.15, 0, -0.05) and "Lamp 2" at
// (0.15, 0, -0.05) aimed straight down with 100 W each, and under them the
// thin bar "Crossbar" along x (z -0.12 to -0.10), whose shadow crosses each
// light's pool on a floor below. It then runs _VantorCreateLightFixture
// (which must report "2 Light(s) found, 0 old light fixture light(s)
// deleted"; the lights stay in the model) and saves <folder>/<fileName>.
// True when all of that worked.
bool MakeLampModel(const std::string& folder, const std::string& fileName);

// Makes the engine lighting library at libraryPath (a Linux path; replaced
// when it exists) holding one fixture named fixtureName (an item path:
// folders before a "\" are made) whose model is modelPath (stored as the
// Windows form of a Linux path), aimed on insertion when `aimed`, with the
// material `material` of `materialLibrary` when they are given. True when
// the library was written.
bool MakeLightLibrary(const std::string& libraryPath, const std::string& fixtureName, const std::string& modelPath,
                      bool aimed = false, const std::string& materialLibrary = "", const std::string& material = "");
