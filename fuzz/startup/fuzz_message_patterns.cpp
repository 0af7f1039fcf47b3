// Message patterns as a message file may give them, read against the
// arguments the machine passes: the first byte chooses the arguments (an
// integer and texts, in one of a few orders), every other byte is one
// character of the pattern.
// Properties:
// - a pattern accepted for its arguments formats them without reading
//   anything else (the sanitizers see any read of what was not passed) and
//   without a conversion that writes;
// - a pattern without any per cent sign is always accepted and formats to
//   itself.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "vm/startup/MessageVerifie.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille == 0) return 0;
  static const char* const apszSignature[] = {"", "d", "s", "ds", "ss", "sd", "dd", "sss"};
  const char* pszSignature = apszSignature[pData[0] % 8];
  std::wstring sMotif;
  for (std::size_t i = 1; i < nTaille; ++i) sMotif.push_back(static_cast<wchar_t>(pData[i]));
  const bool bConforme = bMotifConformeSignature(sMotif.c_str(), pszSignature);
  if (sMotif.find(L'%') == std::wstring::npos) Verifie(bConforme);
  if (!bConforme) return 0;
  // The texts hold per cent signs of their own: they are only texts.
  const wchar_t* pszTexte = L"t%s%n%d";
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
  else n = nFormate(sMotif.c_str(), &str, pszTexte, pszTexte, pszTexte);
  if (sMotif.find(L'%') == std::wstring::npos && sMotif.find(L'\0') == std::wstring::npos && !sMotif.empty() &&
      n != 0) {
    Verifie(std::wstring(str.pszGet()) == sMotif);
  }
  return 0;
}
