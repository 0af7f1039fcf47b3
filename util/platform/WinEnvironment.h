// The environment, the running executable's path, the current directory and
// the joining of path parts, under their Windows names.
//
// Names and values reach the system in UTF-8; the 8-bit forms take and give
// text in the code page of the current character set. The executable's path
// is read from /proc/self/exe. Results follow Windows; a failing C library
// call leaves errno as it set it.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct HINSTANCE__;

// The value of variable `name`: 0 when it is not set. Otherwise the value is
// copied into `buffer`, cut to size - 1 characters when size is not 0 (and
// terminated); the result is its length when that is below `size`, else its
// length plus one (the room needed).
unsigned GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, unsigned size);
unsigned GetEnvironmentVariableA(const char* name, char* buffer, unsigned size);
// Sets (replacing) or, for a null value, removes a variable. True on success.
bool SetEnvironmentVariable(const wchar_t* name, const wchar_t* value);

// The path of a module's file: the library a live handle of dlopen names (as
// it was loaded), the running executable's for a null handle or the
// program's own handle. On success the result is `size` (the size given);
// when the buffer is too small errno becomes ENOMEM, nothing is written and
// the result is the room needed (the terminator included); any other
// failure gives 0.
unsigned GetModuleFileNameW(HINSTANCE__* module, wchar_t* buffer, unsigned size);
unsigned GetModuleFileNameA(HINSTANCE__* module, char* buffer, unsigned size);

// out = directory (a '/' added when it has none; nothing when null or empty),
// then name (when null or empty the result stops here), then extension (a
// '.' put first when it has none; nothing when null or empty). The drive is
// ignored. REQUIRES: out holds the result.
void makepath(wchar_t* out, const wchar_t* drive, const wchar_t* directory, const wchar_t* name,
              const wchar_t* extension);

// Changes the current directory; true on success.
bool SetCurrentDirectoryW(const wchar_t* path);
bool SetCurrentDirectoryA(const char* path);

}  // namespace vj
