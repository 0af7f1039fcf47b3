// Message patterns as a message file may give them, read against the
// arguments the libraries pass: the first byte chooses the arguments (32-bit
// and 64-bit integers and texts, in one of a few orders), every other byte is
// one character of the pattern.
// Properties:
// - a pattern accepted for its arguments formats them without reading
//   anything else (the sanitizers see any read of what was not passed) and
//   without a conversion that writes;
// - a pattern without any per cent sign is always accepted and formats to
//   itself;
// - the checked formatting of the error objects (DLLRES_dwFormatMessageSignature)
//   gives a refused pattern as it stands, or nothing (an unfinished
//   conversion), never a formatting of it.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/MessageResources.h"
#include "util/errors/MessageVerifie.h"
#include "util/strings/CTString.h"

using namespace vj;
using fuzz::Verifie;

namespace {

unsigned int nFormate(const wchar_t* pszMotif, CTString* pclOut, ...) {
  va_list args;
  va_start(args, pclOut);
  const unsigned int n = DLLRES_dwFormatMessage(pszMotif, pclOut, args);
  va_end(args);
  return n;
}

// The checked formatting of a refused pattern: as it stands, or nothing.
void VerifieRefus(const std::wstring& sMotif, const char* pszSignature, ...) {
  va_list args;
  va_start(args, pszSignature);
  wchar_t* p = nullptr;
  const unsigned int n = DLLRES_dwFormatMessageSignature(sMotif.c_str(), &p, pszSignature, args);
  va_end(args);
  if (n != 0) Verifie(p != nullptr && std::wstring(p, n) == sMotif.substr(0, sMotif.find(L'\0')));
  std::free(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille == 0) return 0;
  static const char* const apszSignature[] = {"", "d", "s", "ds", "ss", "sd", "dd", "sss", "qs", "sq", "qqs", "dq"};
  const char* pszSignature = apszSignature[pData[0] % 12];
  std::wstring sMotif;
  for (std::size_t i = 1; i < nTaille; ++i) sMotif.push_back(static_cast<wchar_t>(pData[i]));
  const bool bConforme = bMotifConformeSignature(sMotif.c_str(), pszSignature);
  if (sMotif.find(L'%') == std::wstring::npos) Verifie(bConforme);
  // The texts hold per cent signs of their own: they are only texts.
  const wchar_t* pszTexte = L"t%s%n%d";
  if (!bConforme) {
    // Arguments of every kind a signature names, which a refused pattern must not read.
    VerifieRefus(sMotif, pszSignature, pszTexte, pszTexte, pszTexte);
    return 0;
  }
  CTString str;
  const std::string sSig = pszSignature;
  unsigned int n = 0;
  if (sSig.empty()) n = nFormate(sMotif.c_str(), &str);
  else if (sSig == "d") n = nFormate(sMotif.c_str(), &str, 42);
  else if (sSig == "s") n = nFormate(sMotif.c_str(), &str, pszTexte);
  else if (sSig == "ds") n = nFormate(sMotif.c_str(), &str, 42, pszTexte);
  else if (sSig == "ss") n = nFormate(sMotif.c_str(), &str, pszTexte, pszTexte);
  else if (sSig == "sd") n = nFormate(sMotif.c_str(), &str, pszTexte, 42);
  else if (sSig == "dd") n = nFormate(sMotif.c_str(), &str, 42, -7);
  else if (sSig == "qs") n = nFormate(sMotif.c_str(), &str, 9000000000LL, pszTexte);
  else if (sSig == "sq") n = nFormate(sMotif.c_str(), &str, pszTexte, -9000000000LL);
  else if (sSig == "qqs") n = nFormate(sMotif.c_str(), &str, 1LL << 40, 7LL, pszTexte);
  else if (sSig == "dq") n = nFormate(sMotif.c_str(), &str, 42, 1LL << 62);
  else n = nFormate(sMotif.c_str(), &str, pszTexte, pszTexte, pszTexte);
  if (sMotif.find(L'%') == std::wstring::npos && sMotif.find(L'\0') == std::wstring::npos && !sMotif.empty() &&
      n != 0) {
    Verifie(std::wstring(str.pszGet()) == sMotif);
  }
  return 0;
}
