// The Windows calls the launcher makes, on the Windows build: the real ones.
#pragma once

#include <windows.h>
#include <shellapi.h>
