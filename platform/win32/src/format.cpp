// printf with the Windows rules, done here rather than by glibc so that the
// results match the home platform: in a wide format %s and %c take wide text
// and %S, %hs, %C narrow text (and the other way round in a narrow format);
// narrow text is UTF-8; %ld and %lu are 32 bits; %I64d, %I32d and %Id are
// understood; %p prints the pointer's digits; %n stores nothing; an unknown
// or unfinished directive stays as text. glibc's snprintf only makes the
// digits of each number.
#include "win32/crt.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "win32/unicode.h"

namespace win32 {
namespace {

// The size prefix of a directive. kWide matters only to the text conversions; for integers it
// falls, like kNone and kI32, to the fetchers' default of a 32-bit int.
enum class Length { kNone, kHH, kH, kL, kLL, kLongDouble, kSize, kIntMax, kPtrDiff, kWide, kI32, kI64 };

// One parsed directive. A width or precision of -1 means not given, which keeps an explicit
// precision of 0 apart from none.
struct Directive {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
};

// glibc's snprintf does the digits; each directive is rebuilt in its terms.
std::string NarrowDirective(const Directive& s, const char* length, char conversion) {
  // printf's grammar fixes this order: flags, width, precision, length, conversion. Left-aligned,
  // width 8, precision 3, "ll" and 'd' give "%-8.3lld".
  std::string f = "%";
  if (s.left) f += '-';
  if (s.plus) f += '+';
  if (s.space) f += ' ';
  if (s.alt) f += '#';
  if (s.zero) f += '0';
  if (s.width >= 0) f += std::to_string(s.width);
  if (s.precision >= 0) f += '.' + std::to_string(s.precision);
  f += length;
  f += conversion;
  return f;
}

// The directive reaches snprintf unchecked, so its length prefix must match T: "ll" for 64-bit
// integers, "L" for long double, none for double.
template <class T>
void AppendNumber(std::wstring& out, const std::string& directive, T value) {
  // snprintf answers the full length even when the buffer is too small, so one retry with n + 1
  // bytes, the last for the terminator, is enough. A negative answer adds nothing.
  char small[128];
  int n = std::snprintf(small, sizeof small, directive.c_str(), value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(small[i]));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), directive.c_str(), value);
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(big[static_cast<size_t>(i)]));
}

// Zeros go only in front; padding after the text is blank even with the 0 flag. Text longer than
// the width is kept whole.
void AppendPadded(std::wstring& out, const Directive& s, const wchar_t* text, size_t length) {
  const size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
  const size_t pad = width > length ? width - length : 0;
  if (!s.left) out.append(pad, s.zero ? L'0' : L' ');
  out.append(text, length);
  if (s.left) out.append(pad, L' ');
}

// Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9.
wchar_t WidenByte(int c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); }

// Reads the argument as the type it was passed with, then cuts it to the prefix's size: char and
// short arrive promoted to int, so %hhd with 300 gives 44. The list is taken by reference so that
// the caller moves on to the next argument.
long long FetchSigned(va_list& args, Length length) {
  switch (length) {
    case Length::kHH: return static_cast<signed char>(va_arg(args, int));
    case Length::kH: return static_cast<short>(va_arg(args, int));
    case Length::kL: return va_arg(args, int);   // long is 32 bits on Windows
    case Length::kLL:
    case Length::kI64:
    case Length::kLongDouble: return va_arg(args, long long);
    case Length::kSize:
    case Length::kPtrDiff: return va_arg(args, ptrdiff_t);
    case Length::kIntMax: return va_arg(args, intmax_t);
    default: return va_arg(args, int);
  }
}

// As FetchSigned, but widened with zeros, so %x of a 32-bit -1 prints ffffffff and not sixteen
// digits.
unsigned long long FetchUnsigned(va_list& args, Length length) {
  switch (length) {
    case Length::kHH: return static_cast<unsigned char>(va_arg(args, unsigned int));
    case Length::kH: return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Length::kL: return va_arg(args, unsigned int);
    case Length::kLL:
    case Length::kI64:
    case Length::kLongDouble: return va_arg(args, unsigned long long);
    case Length::kSize:
    case Length::kPtrDiff: return va_arg(args, size_t);
    case Length::kIntMax: return va_arg(args, uintmax_t);
    default: return va_arg(args, unsigned int);
  }
}

// Moves p past all the digits, but stops adding them once n reaches INT_MAX / 10, so n cannot
// overflow. Without digits the answer is 0, which makes "%.f" a precision of 0.
int ParseNumber(const wchar_t*& p) {
  int n = 0;
  while (*p >= L'0' && *p <= L'9') {
    if (n < INT_MAX / 10) n = n * 10 + (*p - L'0');
    ++p;
  }
  return n;
}

// Walks the format once, parsing a directive, fetching its arguments and appending the result. It
// works on a copy of the list, so the caller's va_list is not advanced.
std::wstring FormatText(const wchar_t* format, va_list ap, bool wide_format) {
  std::wstring out;
  if (format == nullptr) return out;
  va_list args;
  va_copy(args, ap);
  const wchar_t* p = format;
  while (*p != 0) {
    if (*p != L'%') {
      out.push_back(*p++);
      continue;
    }
    const wchar_t* start = p++;
    if (*p == L'%') {
      out.push_back(L'%');
      ++p;
      continue;
    }
    Directive s;
    // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "%08d" gives
    // zero padding and width 8.
    for (;; ++p) {
      if (*p == L'-') s.left = true;
      else if (*p == L'+') s.plus = true;
      else if (*p == L' ') s.space = true;
      else if (*p == L'#') s.alt = true;
      else if (*p == L'0') s.zero = true;
      else break;
    }
    if (*p == L'*') {
      ++p;
      int w = va_arg(args, int);
      // A negative width argument means left-aligned with its absolute value; INT_MIN has no
      // positive twin and becomes INT_MAX.
      if (w < 0) {
        s.left = true;
        w = w == INT_MIN ? INT_MAX : -w;
      }
      s.width = w;
    } else if (*p >= L'0' && *p <= L'9') {
      s.width = ParseNumber(p);
    }
    if (*p == L'.') {
      ++p;
      if (*p == L'*') {
        ++p;
        const int prec = va_arg(args, int);
        s.precision = prec < 0 ? -1 : prec;
      } else {
        s.precision = ParseNumber(p);
      }
    }
    switch (*p) {
      case L'h':
        ++p;
        if (*p == L'h') { ++p; s.length = Length::kHH; } else { s.length = Length::kH; }
        break;
      case L'l':
        ++p;
        if (*p == L'l') { ++p; s.length = Length::kLL; } else { s.length = Length::kL; }
        break;
      case L'L': ++p; s.length = Length::kLongDouble; break;
      case L'q': ++p; s.length = Length::kLL; break;
      case L'z': ++p; s.length = Length::kSize; break;
      case L'j': ++p; s.length = Length::kIntMax; break;
      case L't': ++p; s.length = Length::kPtrDiff; break;
      case L'w': ++p; s.length = Length::kWide; break;
      case L'I':
        if (p[1] == L'6' && p[2] == L'4') { p += 3; s.length = Length::kI64; }
        else if (p[1] == L'3' && p[2] == L'2') { p += 3; s.length = Length::kI32; }
        else { ++p; s.length = Length::kSize; }
        break;
      default: break;
    }
    const wchar_t conversion = *p;
    if (conversion == 0) {
      out.append(start);   // an unfinished directive is text
      break;
    }
    ++p;
    switch (conversion) {
      case L'd':
      case L'i': {
        // Every integer is 64 bits wide after the fetch, so the directive says "ll" whatever the
        // prefix was.
        const long long v = FetchSigned(args, s.length);
        AppendNumber(out, NarrowDirective(s, "ll", 'd'), v);
        break;
      }
      case L'u':
      case L'o':
      case L'x':
      case L'X': {
        const unsigned long long v = FetchUnsigned(args, s.length);
        AppendNumber(out, NarrowDirective(s, "ll", static_cast<char>(conversion)), v);
        break;
      }
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A': {
        // A long double and a double are passed differently, so the type read must be the one the
        // prefix names. %lf reads a plain double.
        if (s.length == Length::kLongDouble) {
          const long double v = va_arg(args, long double);
          AppendNumber(out, NarrowDirective(s, "L", static_cast<char>(conversion)), v);
        } else {
          const double v = va_arg(args, double);
          AppendNumber(out, NarrowDirective(s, "", static_cast<char>(conversion)), v);
        }
        break;
      }
      case L'c':
      case L'C': {
        bool wide = (conversion == L'c') == wide_format;
        if (s.length == Length::kH) wide = false;
        if (s.length == Length::kL || s.length == Length::kWide) wide = true;
        const int v = va_arg(args, int);
        const wchar_t c = wide ? static_cast<wchar_t>(static_cast<unsigned int>(v)) : WidenByte(v);
        Directive padding = s;
        padding.zero = s.zero && !s.left;
        AppendPadded(out, padding, &c, 1);
        break;
      }
      case L's':
      case L'S': {
        // Lower case means the format's own width, upper case the other: %S in a narrow format
        // compares false with false and is wide. An h, l or w prefix then overrides this.
        bool wide = (conversion == L's') == wide_format;
        if (s.length == Length::kH) wide = false;
        if (s.length == Length::kL || s.length == Length::kWide) wide = true;
        std::wstring converted;
        const wchar_t* text;
        size_t length;
        if (wide) {
          const wchar_t* w = va_arg(args, const wchar_t*);
          text = w != nullptr ? w : L"(null)";
          // wcsnlen looks at no more than the precision, so wide text cut off by a precision needs
          // no terminator.
          length = s.precision >= 0 ? wcsnlen(text, static_cast<size_t>(s.precision)) : wcslen(text);
        } else {
          const char* n = va_arg(args, const char*);
          converted = win32::FromUtf8(n != nullptr ? n : "(null)");
          text = converted.c_str();
          length = converted.size();
          // The cut comes after conversion, so the precision counts wide characters, not UTF-8
          // bytes. The narrow text must be terminated, as it is converted whole.
          if (s.precision >= 0 && length > static_cast<size_t>(s.precision)) length = static_cast<size_t>(s.precision);
        }
        AppendPadded(out, s, text, length);
        break;
      }
      case L'p': {
        const void* v = va_arg(args, const void*);
        char digits[2 * sizeof(void*) + 1];
        // Upper-case digits filled with zeros to the pointer's full size, 16 for 8 bytes, without
        // 0x. Any wider field is filled with blanks, and a precision has no effect.
        std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
        std::wstring text(digits, digits + std::strlen(digits));
        Directive padding = s;
        padding.zero = false;
        AppendPadded(out, padding, text.c_str(), text.size());
        break;
      }
      case L'n':
        (void)va_arg(args, void*);   // writes nothing: a format never stores through an argument
        break;
      default:
        // p already stands behind the conversion character, so "%y" comes out as "%y".
        out.append(start, static_cast<size_t>(p - start));   // not a conversion: kept as text
        break;
    }
  }
  va_end(args);
  return out;
}

}  // namespace

// Fails only for a null format and then leaves out alone. The text is finished before out is
// assigned, so arguments may point into out's old content.
bool FormatWide(std::wstring& out, const wchar_t* windowsFormat, va_list args) {
  if (windowsFormat == nullptr) return false;
  out = FormatText(windowsFormat, args, true);
  return true;
}

// Runs the same engine on a widened format, so width and precision count wide characters here too,
// not bytes of the UTF-8 result.
bool FormatNarrow(std::string& out, const char* windowsFormat, va_list args) {
  if (windowsFormat == nullptr) return false;
  const std::wstring format = FromUtf8(windowsFormat);
  out = ToUtf8(FormatText(format.c_str(), args, false));
  return true;
}

}  // namespace win32
