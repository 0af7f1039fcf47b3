// The header of an index file read from memory: a valid typed header and
// common block, then the input as the structure version, the parse header
// and what follows (the table of roots). Properties: a refused file throws
// an error object, never anything else; an accepted
// one has a structure version of major 4 and two keys, its read parse
// passes or reports a damaged index, and its table of roots saved into a
// new file reads back the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/files/CFileNdx.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/errors/CXError.h"
#include "util/files/CMemoryStream.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr int kFUZZ_NDX_CLES = 2;

bool FuzzNdxOuvre(CFileNdx& cl, IXStream* pclFlux, IXStream::eACCESS eAcces, IXStream::eCREATE eCreation) {
  cl.SetStream(pclFlux);
  try {
    cl.xOpen(L"fuzz.ndx", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, eAcces, IXStream::SHARE_AUCUN, eCreation,
             IXStream::FLAG_AUCUN, nullptr, 0);
  } catch (const CXError&) {
    return false;
  }
  return true;
}

// A new index file's bytes up to the header offset H.
std::vector<u8> FuzzNdxPrefixe() {
  auto* pclFlux = new fuzz::CFluxFic();
  pclFlux->dwAddRef();
  std::vector<u8> tab;
  {
    CFileNdx cl(kFUZZ_NDX_CLES);
    Verifie(FuzzNdxOuvre(cl, pclFlux, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE));
    tab.assign(pclFlux->pGetAddress(), pclFlux->pGetAddress() + cl.oGetHeaderOffset());
    cl.Close();
  }
  pclFlux->dwRelease();
  return tab;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  static const std::vector<u8> s_tabPrefixe = FuzzNdxPrefixe();
  std::vector<u8> tab = s_tabPrefixe;
  tab.insert(tab.end(), pData, pData + n);
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  if (!pclFlux->bAssociate(tab.data(), static_cast<u32>(tab.size()))) {
    pclFlux->dwRelease();
    return 0;
  }
  {
    CFileNdx cl(kFUZZ_NDX_CLES);
    if (FuzzNdxOuvre(cl, pclFlux, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE)) {
      Verifie(cl.nGetKeyCount() == kFUZZ_NDX_CLES);
      Verifie((tab[s_tabPrefixe.size() + 2] | tab[s_tabPrefixe.size() + 3] << 8) == 4);
      try {
        cl.xStartParsing(CFileNdx::eOPERATION_LECTURE);
        cl.xEndParsing(CFileNdx::eOPERATION_LECTURE);
      } catch (const CXError& clErreur) {
        Verifie(clErreur.nGetUserErrorCode() == 71502 || clErreur.nGetUserErrorCode() == 71506);
      }
      auto* pclNouveau = new fuzz::CFluxFic();
      pclNouveau->dwAddRef();
      {
        CFileNdx clEcrit(kFUZZ_NDX_CLES);
        Verifie(FuzzNdxOuvre(clEcrit, pclNouveau, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE));
        for (unsigned int i = 0; i < kFUZZ_NDX_CLES; ++i) clEcrit.SetBTreeOffset(i, cl.oGetBTreeOffset(i));
        clEcrit.xWriteNextVersion();
        std::vector<u8> tabCopie(pclNouveau->pGetAddress(), pclNouveau->pGetAddress() + pclNouveau->xoGetSize());
        clEcrit.Close();
        auto* pclRelu = new CMemoryStream();
        pclRelu->dwAddRef();
        Verifie(pclRelu->bAssociate(tabCopie.data(), static_cast<u32>(tabCopie.size())));
        CFileNdx clRelu(kFUZZ_NDX_CLES);
        Verifie(FuzzNdxOuvre(clRelu, pclRelu, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE));
        for (unsigned int i = 0; i < kFUZZ_NDX_CLES; ++i) Verifie(clRelu.oGetBTreeOffset(i) == cl.oGetBTreeOffset(i));
        clRelu.Close();
        pclRelu->dwRelease();
      }
      pclNouveau->dwRelease();
    }
  }
  pclFlux->dwRelease();
  return 0;
}
