// Reads any bytes as a profile file, then writes a key into it and reads it
// back. The first byte chooses the names asked for and the room of the
// caller's buffer; the rest is the file (UTF-16 when it begins with FF FE).
// Checked: counts stay below the room and the text is terminated there; a
// written key reads back as written, in the section asked for (a named one,
// then the section of the empty name, whose header is "[]"), whatever the
// file held before (readers and writers follow one rule).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/platform/WinProfile.h"

using namespace vj;

namespace {

const char* const kSections[] = {nullptr, "", "s", "S", "[s]", "a b"};
const char* const kCles[] = {nullptr, "", "k", "K", "k x", ";k"};

template <class T>
std::basic_string<T> Texte(const char* psz) {
  std::basic_string<T> s;
  for (; *psz != 0; psz++) s.push_back(static_cast<T>(static_cast<unsigned char>(*psz)));
  return s;
}

template <class T>
void Lit(FILE* f, const char* pszSection, const char* pszCle, int nTaille) {
  const std::basic_string<T> section = pszSection ? Texte<T>(pszSection) : std::basic_string<T>();
  const std::basic_string<T> cle = pszCle ? Texte<T>(pszCle) : std::basic_string<T>();
  std::vector<T> tampon(static_cast<std::size_t>(nTaille > 0 ? nTaille : 1), T('#'));
  signed char bTrouve = 0;
  const int n = __GetPrivateProfileString<T>(f, pszSection ? section.c_str() : nullptr, pszCle ? cle.c_str() : nullptr,
                                             tampon.data(), nTaille, bTrouve);
  if (n < 0 || (nTaille > 0 && (n >= nTaille || tampon[static_cast<std::size_t>(n)] != 0))) __builtin_trap();
  if (nTaille == 0 && n != 0) __builtin_trap();
}

template <class T, class U>
void EcritPuisLit(FILE* f, long nDebut, const char* pszSection) {
  const std::basic_string<T> section = Texte<T>(pszSection), cle = Texte<T>("k"), valeur = Texte<T>("v1");
  std::fseek(f, nDebut, SEEK_SET);
  if (!__WritePrivateProfileString<T, U>(f, section.c_str(), cle.c_str(), valeur.c_str())) return;
  std::fseek(f, nDebut, SEEK_SET);
  T tampon[8];
  signed char bTrouve = 0;
  const int n = __GetPrivateProfileString<T>(f, section.c_str(), cle.c_str(), tampon, 8, bTrouve);
  if (!bTrouve || n != 2 || tampon[0] != T('v') || tampon[1] != T('1') || tampon[2] != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  const char* pszSection = kSections[pData[0] % 6];
  const char* pszCle = kCles[(pData[0] / 6) % 6];
  const int nPlace = (pData[0] >> 5) * 5;  // 0 to 35

  const int fd = ::memfd_create("profil", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (nTaille > 1 && ::write(fd, pData + 1, nTaille - 1) != static_cast<ssize_t>(nTaille - 1)) {
    ::close(fd);
    return 0;
  }
  FILE* f = ::fdopen(fd, "r+b");
  if (f == nullptr) {
    ::close(fd);
    return 0;
  }
  std::rewind(f);
  const bool bUnicode = bFichierUnicode(f);
  const long nDebut = std::ftell(f);
  if (bUnicode) {
    Lit<wchar_t>(f, pszSection, pszCle, nPlace);
    EcritPuisLit<wchar_t, unsigned short>(f, nDebut, "s");
    EcritPuisLit<wchar_t, unsigned short>(f, nDebut, "");
  } else {
    Lit<char>(f, pszSection, pszCle, nPlace);
    EcritPuisLit<char, char>(f, nDebut, "s");
    EcritPuisLit<char, char>(f, nDebut, "");
  }
  std::fclose(f);
  return 0;
}
