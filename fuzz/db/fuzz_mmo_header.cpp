// The header of a memo file read from memory: a valid typed header and
// common block, then the input as the structure version and the 116-byte
// memo header. Properties: a refused file throws an error object (71402 or
// 71404); an accepted one has a major version of 2, and its generation
// and list heads written into a new file read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/db/FuzzMemo.h"
#include "util/files/CMemoryStream.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  static i64 s_oH = -1;
  static const std::vector<u8> s_tabNouveau = fuzz::tabFuzzMmoNouveau(&s_oH);
  std::vector<u8> tab(s_tabNouveau.begin(), s_tabNouveau.begin() + s_oH);
  tab.insert(tab.end(), pData, pData + n);
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  if (!pclFlux->bAssociate(tab.data(), static_cast<u32>(tab.size()))) {
    pclFlux->dwRelease();
    return 0;
  }
  {
    CFileMmo cl;
    bool bOuvert = false;
    try {
      cl.SetStream(pclFlux);
      cl.xOpen(L"fuzz.mmo", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
               IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
      bOuvert = true;
    } catch (const CXError& e) {
      Verifie(e.nGetUserErrorCode() == 71402 || e.nGetUserErrorCode() == 71404);
    }
    if (bOuvert) {
      Verifie(n >= 4 + CFileMmo::kTAILLE_ENTETE_MEMO && (pData[2] | pData[3] << 8) == 2);
      auto* pclNouveau = new fuzz::CFluxFic();
      pclNouveau->dwAddRef();
      {
        CFileMmo clEcrit;
        Verifie(fuzz::bFuzzMmoOuvre(clEcrit, pclNouveau, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE));
        u8 aby[CFileMmo::kTAILLE_ENTETE_MEMO];
        std::memcpy(aby, pData + 4, sizeof(aby));
        clEcrit.xWrite(clEcrit.oGetMemoHeaderOffset(), aby, sizeof(aby), nullptr);
        clEcrit.__xReadMemoHeader();
        Verifie(clEcrit.dwGetGenerationVersion() == cl.dwGetGenerationVersion());
        for (int c = CMemoBlock::MEMOBLOCK_MIN; c <= CMemoBlock::MEMOBLOCK_MAX; ++c)
          Verifie(clEcrit.oGetFreeListHead(c) == cl.oGetFreeListHead(c));
        clEcrit.Close();
      }
      pclNouveau->dwRelease();
      cl.Close();
    }
  }
  pclFlux->dwRelease();
  return 0;
}
