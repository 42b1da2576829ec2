// The small macros and types every MFC header and product file uses.
#pragma once

#include <windows.h>

#include <cstddef>

#ifndef AFXAPI
#define AFXAPI
#endif
#ifndef PASCAL
#define PASCAL
#endif
#ifndef AFX_CDECL
#define AFX_CDECL
#endif
#ifndef AFX_EXT_CLASS
#define AFX_EXT_CLASS
#endif
#ifndef AFX_STATIC
#define AFX_STATIC static
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
#ifndef AFX_NOVTABLE
#define AFX_NOVTABLE
#endif
#ifndef afx_msg
#define afx_msg
#endif
#ifndef AFX_MSG_CALL
#define AFX_MSG_CALL
#endif
#ifndef _AFX
#define _AFX 1
#endif

// A position in a list or map (opaque).
struct __POSITION {};
typedef __POSITION* POSITION;

#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION ((POSITION)-1L)
#endif

typedef int* LPINT;
typedef UINT* PUINT;
typedef LONG* LPLONG;
typedef WORD CLIPFORMAT;
typedef DWORD DROPEFFECT;

// Diagnostics. A failed ASSERT is reported on stderr with its place and the
// program goes on, as a release build would; VERIFY always evaluates.
void AFXAPI AfxAssertFailedLine(const char* file, int line);
#ifndef ASSERT
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__))
#endif
#ifndef VERIFY
#define VERIFY(f) ASSERT(f)
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ((void)0)
#endif
#ifndef ASSERT_POINTER
#define ASSERT_POINTER(p, type) ((void)0)
#endif
#ifndef ASSERT_NULL_OR_POINTER
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#endif
#ifndef ENSURE
#define ENSURE(f) ASSERT(f)
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define TRACE1(s, a) ((void)0)
#define TRACE2(s, a, b) ((void)0)
#define TRACE3(s, a, b, c) ((void)0)
#endif
#ifndef DEBUG_NEW
#define DEBUG_NEW new
#endif
#ifndef UNUSED
#define UNUSED(x) (void)(x)
#endif
#ifndef UNUSED_ALWAYS
#define UNUSED_ALWAYS(x) (void)(x)
#endif
