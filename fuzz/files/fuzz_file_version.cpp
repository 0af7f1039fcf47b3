// Reads any bytes as a file that may carry a version-information block: the
// scan for the marks (passing over candidates too short to be a block), then
// the lookup of the keys of this system's blocks and of texts found in the
// block. Properties: a block kept lies whole inside the input between the
// marks; a value given lies inside the block, is as long as stated and ends
// with a zero byte there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/utilities/CFileVersion.h"

using namespace vj;
using fuzz::Verifie;

namespace {


void VerifieValeur(const CFileVersion& cl, const wchar_t* pszCle) {
  void* p = nullptr;
  unsigned int n = 0;
  if (!cl.bGetBinaryValue(pszCle, &p, &n)) return;
  const unsigned char* pby = static_cast<const unsigned char*>(p);
  Verifie(pby >= cl.pbyGetData() && pby + n < cl.pbyGetData() + cl.nGetSize());
  Verifie(pby[n] == 0 && std::strlen(reinterpret_cast<const char*>(pby)) == n);
  CXYString<wchar_t> s;
  Verifie(cl.bGetStringValue(pszCle, s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  std::vector<unsigned char> octets(pData, pData + nTaille);  // exactly the input
  CFileVersion cl;
  if (!cl._bLoadOctets(octets.data(), octets.size(), CFileVersion::s_pszMarqueDebut(), CFileVersion::s_pszMarqueFin())) {
    Verifie(cl.pbyGetData() == nullptr);
    return 0;
  }
  Verifie(cl.nGetSize() >= CFileVersion::kTAILLE_MINIMALE && cl.nGetSize() <= nTaille);
  for (const wchar_t* psz : {L"\\StringFileInfo\\000004E4\\FileVersion", L"FileVersion", L"versionvi", L"Comments",
                             L"", L"\\"}) {
    VerifieValeur(cl, psz);
  }
  // A text of the block itself, as a key.
  const char* pszTexte = reinterpret_cast<const char*>(cl.pbyGetData());
  if (::strnlen(pszTexte, cl.nGetSize()) < cl.nGetSize()) {
    std::vector<wchar_t> w;
    for (const char* pc = pszTexte; *pc != 0; ++pc) w.push_back(static_cast<unsigned char>(*pc));
    w.push_back(0);
    VerifieValeur(cl, w.data());
  }
  return 0;
}
