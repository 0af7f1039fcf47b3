/*
 * Turns names and paths into UTF-8, makes the C library call, and copies the answer out in the
 * caller's character type. Two copying rules apply: __nCopieValeur cuts an environment value to
 * fit, while __nCopieChemin writes a module path whole or not at all. The environment and the
 * current directory belong to the process, so a change made here is seen by all its threads.
 */
#include "util/platform/WinEnvironment.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "util/platform/WinUtf8.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// Text of the current character set's code page to UTF-8; false when it
// cannot be converted.
bool __bAnsiVersUTF8(const char* psz, std::string& out) {
  // The length -1 makes the count include the terminator, so even an empty text gives 1 and 0 is
  // left to mean failure.
  const int n = MultiByteToWideChar(kCodePageCourant, 0, psz, -1, nullptr, 0);
  if (n <= 0) return false;
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(kCodePageCourant, 0, psz, -1, w.data(), n) != n) return false;
  // Drops the converted terminator, which the string would otherwise count as a character.
  w.resize(static_cast<std::size_t>(n - 1));
  return plateforme::bWideVersUTF8(w.c_str(), out);
}

// Measures, converts, then drops the terminator: "abc" gives n = 4 and a string of 3. A failed
// conversion gives the empty text.
std::string __sWideVersAnsi(const std::wstring& w) {
  const int n = WideCharToMultiByte(kCodePageCourant, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string s(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(kCodePageCourant, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr) != n) return std::string();
  s.resize(static_cast<std::size_t>(n - 1));
  return s;
}

// Copies a value with the Windows rule of GetEnvironmentVariable.
template <typename T>
unsigned __nCopieValeur(const std::basic_string<T>& valeur, T* buffer, unsigned size) {
  // For "abcd", size 5 copies everything and returns 4; size 4 copies "abc" and returns 5; size 0
  // writes nothing and returns 5. The test of size also keeps the unsigned size - 1 from wrapping.
  const std::size_t n = valeur.size();
  if (size != 0 && buffer != nullptr) {
    const std::size_t nCopie = n < size ? n : size - 1;
    std::memcpy(buffer, valeur.data(), nCopie * sizeof(T));
    buffer[nCopie] = 0;
  }
  return static_cast<unsigned>(n < size ? n : n + 1);
}

// The executable's path in UTF-8; false when it cannot be read.
bool __bCheminExecutable(std::string& out) {
  std::string s(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", s.data(), s.size());
    if (n < 0) return false;
    // readlink adds no terminator and cuts a long path without an error, so only a result shorter
    // than the buffer proves the path complete. One of exactly 256 bytes is read again with 512.
    if (static_cast<std::size_t>(n) < s.size()) {
      s.resize(static_cast<std::size_t>(n));
      out.swap(s);
      return true;
    }
    s.resize(s.size() * 2);
  }
}

// The file of a module: the library a handle of dlopen names, as it was
// loaded; the program's path for no handle, and for the program's own
// handle (which names no file). REQUIRES: module is null or a live handle
// of dlopen.
bool __bCheminModule(HINSTANCE__* module, std::string& out) {
  if (module == nullptr) return __bCheminExecutable(out);
  link_map* pst = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &pst) != 0 || pst == nullptr) return false;
  if (pst->l_name == nullptr || pst->l_name[0] == '\0') return __bCheminExecutable(out);
  // The name belongs to the loader's own record, so it is copied rather than kept by pointer.
  out = pst->l_name;
  return true;
}

template <typename T>
unsigned __nCopieChemin(const std::basic_string<T>& chemin, T* buffer, unsigned size) {
  // Counted in characters of T, not bytes. A path of 10 characters needs 11: size 11 copies it and
  // returns 11, size 10 writes nothing and returns 11, so a result above size tells the caller to
  // retry.
  const std::size_t nBesoin = chemin.size() + 1;
  if (buffer == nullptr || size < nBesoin) {
    errno = ENOMEM;
    return static_cast<unsigned>(nBesoin);
  }
  std::memcpy(buffer, chemin.c_str(), nBesoin * sizeof(T));
  return size;
}

// Moves p past the copied text and writes no terminator; makepath adds it once at the end.
void __Ajoute(wchar_t*& p, const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz);
  std::wmemcpy(p, psz, n);
  p += n;
}

}  // namespace

unsigned GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, unsigned size) {
  std::string sNom;
  if (name == nullptr || !plateforme::bWideVersUTF8(name, sNom)) return 0;
  const char* pszValeur = std::getenv(sNom.c_str());
  if (pszValeur == nullptr) return 0;
  return __nCopieValeur(plateforme::swUTF8VersWide(pszValeur), buffer, size);
}

unsigned GetEnvironmentVariableA(const char* name, char* buffer, unsigned size) {
  std::string sNom;
  if (name == nullptr || !__bAnsiVersUTF8(name, sNom)) return 0;
  const char* pszValeur = std::getenv(sNom.c_str());
  if (pszValeur == nullptr) return 0;
  // The value goes from UTF-8 through wide text to the code page before it is measured, so size
  // and the result count code page bytes.
  return __nCopieValeur(__sWideVersAnsi(plateforme::swUTF8VersWide(pszValeur)), buffer, size);
}

bool SetEnvironmentVariable(const wchar_t* name, const wchar_t* value) {
  std::string sNom;
  if (name == nullptr || !plateforme::bWideVersUTF8(name, sNom)) return false;
  if (value == nullptr) return ::unsetenv(sNom.c_str()) == 0;
  std::string sValeur;
  // Converted before setenv is called, so a value that cannot be converted leaves the variable as
  // it was.
  if (!plateforme::bWideVersUTF8(value, sValeur)) return false;
  return ::setenv(sNom.c_str(), sValeur.c_str(), 1) == 0;
}

unsigned GetModuleFileNameW(HINSTANCE__* module, wchar_t* buffer, unsigned size) {
  std::string s;
  if (!__bCheminModule(module, s)) return 0;
  return __nCopieChemin(plateforme::swUTF8VersWide(s.c_str()), buffer, size);
}

unsigned GetModuleFileNameA(HINSTANCE__* module, char* buffer, unsigned size) {
  std::string s;
  if (!__bCheminModule(module, s)) return 0;
  return __nCopieChemin(s, buffer, size);
}

void makepath(wchar_t* out, const wchar_t* /*drive*/, const wchar_t* directory, const wchar_t* name,
              const wchar_t* extension) {
  wchar_t* p = out;
  if (directory != nullptr && directory[0] != L'\0') {
    __Ajoute(p, directory);
    // p[-1] is valid because the directory is not empty here. "/tmp", "a" and "txt" give
    // "/tmp/a.txt", as do "/tmp/", "a" and ".txt".
    if (p[-1] != L'/') *p++ = L'/';
  }
  if (name != nullptr && name[0] != L'\0') {
    __Ajoute(p, name);
    if (extension != nullptr && extension[0] != L'\0') {
      if (extension[0] != L'.') *p++ = L'.';
      __Ajoute(p, extension);
    }
  }
  *p = L'\0';
}

bool SetCurrentDirectoryW(const wchar_t* path) {
  std::string s;
  if (path == nullptr || !plateforme::bWideVersUTF8(path, s)) return false;
  return ::chdir(s.c_str()) == 0;
}

bool SetCurrentDirectoryA(const char* path) {
  std::string s;
  if (path == nullptr || !__bAnsiVersUTF8(path, s)) return false;
  return ::chdir(s.c_str()) == 0;
}

}  // namespace vj
