// The Windows calls the launcher makes, on the Windows build: the real ones.
#pragma once

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

// Known to the SDKs of Windows 8 and later only; the call is looked up at run time.
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif
