// Reading script arguments and building script results: the conventions
// every automation object of the plug-in shares.
//
// Readers take a member's argument and an out value. An omitted argument
// (VT_ERROR holding DISP_E_PARAMNOTFOUND) answers false and leaves the out
// value as the caller set it; VT_BYREF|VT_VARIANT is followed to the value
// it refers to, through any number of references. A type the reader does
// not take raises the dispatch exception with the reader's code (below),
// which ends the member call. A real read as an integer must be finite and
// within the integer's range (code 3).
//
// Array readers take a VT_ARRAY|VT_VARIANT safe array (or a reference to
// one): any other type, a null array or an element count outside the
// reader's range raise code 5, more than one dimension code 6. Components
// start at 0 and are filled in element order from the array's lower bound;
// each element goes through the int or float reader.
//
// Results are one-dimensional VT_ARRAY|VT_VARIANT arrays with lower bound
// 0, VT_I4, VT_R4, VT_R8, VT_BOOL (VARIANT_TRUE), VT_BSTR (every text
// passes through the host's _RT first) or VT_UNKNOWN.
//
// Codes of the dispatch exception; the library's string table keeps the
// matching texts under the same numbers.
//   2 string required, 3 integer required, 5 array required,
//   6 one-dimensional array required, 10 boolean required, 23 float required.
#pragma once

#include <afxdisp.h>

#include <vector>

enum : int {
  kScriptErrorString = 2,
  kScriptErrorInteger = 3,
  kScriptErrorArray = 5,
  kScriptErrorOneDimension = 6,
  kScriptErrorBoolean = 10,
  kScriptErrorFloat = 23,
};

bool ReadVariantInt(const VARIANT& arg, int& value);         // code 3
bool ReadVariantInt64(const VARIANT& arg, LONGLONG& value);  // code 3
bool ReadVariantFloat(const VARIANT& arg, float& value);     // code 23
bool ReadVariantDouble(const VARIANT& arg, double& value);   // code 23
bool ReadVariantBool(const VARIANT& arg, bool& value);       // code 10
bool ReadVariantString(const VARIANT& arg, CString& value);  // code 2
bool ReadVariantIntPair(const VARIANT& arg, int value[2]);
bool ReadVariantFloatPair(const VARIANT& arg, float value[2]);
bool ReadVariantPoint(const VARIANT& arg, float value[3]);   // 2 or 3 elements
bool ReadVariantFloat4(const VARIANT& arg, float value[4]);  // 3 or 4 elements

// Fill a new one-dimensional array (lower bound 0) owned by the caller;
// false, with the array null, for an empty list or a failed allocation.
bool StringsToSafeArray(const std::vector<CString>& strings, SAFEARRAY*& array);
bool IntsToSafeArray(const std::vector<int>& values, SAFEARRAY*& array);
bool FloatsToSafeArray(const float* values, int count, SAFEARRAY*& array);  // 2..4

// The array as VT_ARRAY|VT_VARIANT, taking it over; a null array gives a
// copy of the default.
VARIANT MakeArrayVariant(const VARIANT& defaultValue, SAFEARRAY* array);
VARIANT MakeStringVariant(const CString& text);  // through _RT
VARIANT MakeNullVariant();
VARIANT MakeBoolVariant(bool value);
VARIANT MakeIntVariant(int value);
VARIANT MakeFloatVariant(float value);
VARIANT MakeDoubleVariant(double value);
// VT_UNKNOWN carrying the object's existing reference (none is added);
// VT_NULL for a null object.
VARIANT MakeUnknownVariant(CCmdTarget* object);
// A colour as scripts pass it, the toolkit colour's packed value (VT_I4),
// made from three fractions; and the three fractions of a packed value.
VARIANT MakeColorVariant(const float rgb[3]);
void ColorFractionsFromPacked(int packed, float rgb[3]);
// Two to four floats as an array; VT_NULL when it cannot be made.
VARIANT MakeFloatsVariant(const float* values, int count);

// Raises the automation dispatch exception with the code, inside the
// library's module state.
[[noreturn]] void ThrowScriptArgumentError(int code);

// Adds the texts of the codes to the library's string table.
void AddScriptValueResources(win32::ResourceTable& table);
