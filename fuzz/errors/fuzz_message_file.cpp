// Reads any bytes as a message file from memory: the typed header, the
// version and the distance, the index, and the texts of every number the
// index names and of a few it does not. The index an accepted file gives
// lies inside the file; a text found fits the file, is cut to the caller's
// buffer with its terminator and is the same through both loaders; the
// format check agrees with the index load.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/CVJMFile.h"
#include "util/errors/CXError.h"
#include "util/files/CMemoryStream.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CTString.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille > 0xFFFFFFFFu) return 0;
  std::vector<u8> bloc(pData, pData + nTaille);
  auto* pMemoire = new CMemoryStream();
  pMemoire->xAssociate(bloc.empty() ? nullptr : bloc.data(), static_cast<u32>(bloc.size()));
  CVJMFile cl(pMemoire);
  if (!cl.bOpen(L"messages", CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN)) {
    return 0;
  }
  if (cl.nGetCodePage() != (cl.nGetVersion() < 2 ? 1252u : 65001u)) __builtin_trap();
  const std::vector<CVJMFile::STEntree> tab = cl.tabGetIndex();
  if (tab.size() * CVJMFile::kTAILLE_ENTREE > bloc.size()) __builtin_trap();
  std::vector<unsigned> tabNumeros = {0, 1, 0xFFFFFFFFu};
  for (std::size_t i = 0; i < tab.size() && i < 64; ++i) {
    tabNumeros.push_back(tab[i].nNumero);
    tabNumeros.push_back(tab[i].nNumero + 1);
  }
  for (unsigned n : tabNumeros) {
    CTString s;
    const bool bTrouve = cl.bLoadString(n, &s);
    wchar_t sz[8];
    const int nLongueur = cl.nLoadString(n, sz, 8);
    if (!bTrouve) {
      if (nLongueur != 0 || sz[0] != L'\0') __builtin_trap();
      continue;
    }
    // The text may hold zero characters: its length is the string's own.
    const std::size_t nTexte = static_cast<std::size_t>(s.nTaille());
    if (nTexte > bloc.size()) __builtin_trap();  // one character at least per byte
    if (static_cast<std::size_t>(nLongueur) != nTexte) __builtin_trap();
    const std::size_t nCopie = nTexte < 7 ? nTexte : 7;
    if (sz[nCopie] != L'\0' || std::wmemcmp(sz, s.pszGet(), nCopie) != 0) __builtin_trap();
  }
  return 0;
}
