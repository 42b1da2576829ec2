// The libraries that come with the engine: four material libraries and one
// plant library, installed in the support folder's "Internal" folder, where
// the support search reaches them as "Internal\<file name>".
#pragma once

inline constexpr const wchar_t* kOx3BuiltInLibraries[] = {
    L"Ombrix Basics.mlib", L"Ombrix Metals.mlib", L"Ombrix Glass.mlib", L"Ombrix Woods.mlib", L"Ombrix Plants.plib",
};

// The folder below the support folder that holds them.
inline constexpr const wchar_t* kOx3BuiltInLibraryFolder = L"Internal";
