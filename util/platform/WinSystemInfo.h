// System figures under their Windows names: memory status, version record
// and predicates, language identifiers, the standard handles, the debug
// output and MulDiv.
//
// What the platform has nothing to say about gets the fixed answer Windows
// code expects from a system that is not Windows: every Windows version
// predicate is false, the platform identifier is 1000, the default language
// identifier is 0x0800. Memory figures come from the kernel (sysinfo and
// /proc/meminfo); the paging figures are the free space of the file system
// of the current directory, as the system has always reported them.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct tagMEMORYSTATUSEX {
  u32 dwLength;           // set to 40
  u32 dwMemoryLoad;       // percent in use
  u64 ullTotalPhys;
  u64 ullAvailPhys;
  u64 ullTotalPageFile;
  u64 ullAvailPageFile;
};
static_assert(sizeof(tagMEMORYSTATUSEX) == 40);

// The low 32 bits of the figures above.
struct tagMEMORYSTATUS {
  u32 dwLength;  // set to 24
  u32 dwMemoryLoad;
  u32 dwTotalPhys;
  u32 dwAvailPhys;
  u32 dwTotalPageFile;
  u32 dwAvailPageFile;
};
static_assert(sizeof(tagMEMORYSTATUS) == 24);

struct _OSVERSIONINFO {
  u32 dwOSVersionInfoSize;  // set by the caller, kept
  u32 dwMajorVersion;
  u32 dwMinorVersion;
  u32 dwBuildNumber;
  u32 dwPlatformId;
  wchar_t szCSDVersion[128];  // service-pack text
};

enum _ELangueProduit : int {
  ELP_FRANCAIS = 0,
  ELP_INTERNATIONAL = 1,
  ELP_CHINOIS = 2,
};

constexpr u32 kPlateformeNonWindows = 1000;
constexpr unsigned short kLangIdSystemeDefaut = 0x0800;

void GlobalMemoryStatusEx(tagMEMORYSTATUSEX* status);
void GlobalMemoryStatus(tagMEMORYSTATUS* status);

// Keeps the size field, zeroes the rest of the record (as many bytes as the
// size field says, at most the record), sets the platform identifier to
// 1000. True when the system's name can be read.
bool GetVersionEx(_OSVERSIONINFO* info);

bool bWindowsNT();
bool bWindowsNT(unsigned major, unsigned minor);
bool bWindows2000();
bool bWindowsXP();
bool bWindows2003();
bool bWindowsVista();
bool bWindowsSeven();
bool bWindows8();
bool bWindows10();
bool bWindowsSmartphone();
bool bWindowsCE2002();
bool bIsWindows64();

unsigned short GetSystemDefaultLangID();
unsigned short GetUserDefaultLangID();
// 12 (French) gives 0, 4 (Chinese) 2, anything else 1.
_ELangueProduit LANG_To_ELangueProduit(unsigned primaryLanguage);
// 0 gives 12, 2 gives 4, anything else 9 (English).
unsigned ELangueProduit_To_LANG(_ELangueProduit langue);

// -10, -11, -12 (as unsigned) give the descriptors 0, 1, 2; else -1.
int GetStdHandle(unsigned kind);
// The text on standard error, no line end added.
void OutputDebugString(const wchar_t* text);

// a x b / c rounded to the nearest integer, halves away from zero, through a
// 64-bit product; -1 when c is 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);

}  // namespace vj
