// Data files read from memory: the typed header, the common block, the
// first block, the description block with every section of the table and
// of its log table, the header-info zone, the default record and the bounds
// of automatic identifiers. Properties: a refused file throws the engine's
// or the file layer's error and leaves the object without a description; an
// accepted one has a structure version of 5 to 16 and a minor above 2, its
// offsets follow from one another (Z = H + 24 + A, R1 = Z + 44 + S, A >= D),
// its record size is the description's, and its description written into a
// new file reads back with the same items and the same enumeration and
// combination types; each key that is not composed is its own one
// component; the default record it stores is its description's, and
// stored again in the new file reads back with the same null flags and data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/items/CRecordQB.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/files/CMemoryStream.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  std::vector<u8> tab(pData, pData + n);
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  if (tab.empty() || !pclFlux->bAssociate(tab.data(), static_cast<u32>(tab.size()))) {
    pclFlux->dwRelease();
    return 0;
  }
  {
    CFileFic cl(nullptr);
    if (!fuzz::bOuvreFic(cl, pclFlux, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE)) {
      Verifie(cl.pclGetTableDesc() == nullptr);
    } else {
      const u32 nVersion = cl.dwGetStructureVersion();
      Verifie((nVersion >> 16) >= 5 && (nVersion >> 16) <= 16 && (nVersion & 0xFFFF) > 2);
      const CTableDesc* pclDesc = cl.pclGetTableDesc();
      Verifie(pclDesc != nullptr);
      Verifie(cl.nGetA() >= cl.nGetD());
      Verifie(cl.oGetZ() == 20 + 70 + 24 + static_cast<i64>(cl.nGetA()));
      Verifie(cl.oGetR1() == cl.oGetZ() + 44 + cl._nRecordSizeOnDisk());
      Verifie(cl._nRecordSizeOnDisk() == pclDesc->nGetRecordSizeOnDisk());
      Verifie(static_cast<u64>(cl.oGetZ()) + 44 <= n);
      // A key that is not composed is its own one component, as the
      // values of a key are laid out through it.
      for (const CItem* pcl : pclDesc->tabGetItems())
        if (pcl->m_bCle && !pcl->bComposedKey())
          Verifie(pcl->m_tabComposantes.size() == 1 && pcl->m_tabComposantes[0].pclItem == pcl);
      // The stored default record is the description's, of the file's
      // record size.
      const auto* pclDefaut = dynamic_cast<const CRecordQB*>(pclDesc->pclGetDefaultRecord());
      Verifie(pclDefaut != nullptr && pclDefaut->nGetSizeOnDisk() == cl._nRecordSizeOnDisk());
      // The description written again reads back with the same items.
      auto* pclCopie = new CTableDesc();
      for (const CItem* pcl : pclDesc->tabGetItems()) pclCopie->pclAddItem(new CItem(*pcl));
      pclCopie->m_bNull = pclDesc->m_bNull;
      pclCopie->m_tabTypesEnumCombi = pclDesc->m_tabTypesEnumCombi;
      pclCopie->m_tabIndicesEnumCombi = pclDesc->m_tabIndicesEnumCombi;
      pclCopie->ReComputeRecordSize();
      const std::vector<u8> tabDefaut(pclDefaut->pbyGetImage(), pclDefaut->pbyGetImage() + pclDefaut->nGetSizeOnDisk());
      if (pclCopie->nGetRecordSizeOnDisk() == tabDefaut.size()) {
        auto* pclEnr =
            new CRecordQB(pclCopie->nGetRecordSizeOnDisk(), static_cast<u32>(pclCopie->nGetNumItemPhysicallyInFic()));
        pclEnr->dwAddRef();
        std::memcpy(pclEnr->pbyGetImage(), tabDefaut.data(), tabDefaut.size());
        pclCopie->SetDefaultRecord(pclEnr);
        pclEnr->dwRelease();
      }
      auto* pclNouveau = new fuzz::CFluxFic();
      pclNouveau->dwAddRef();
      {
        CFileFic clEcrit(pclCopie);
        if (fuzz::bOuvreFic(clEcrit, pclNouveau, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE)) {
          std::vector<u8> tabCopie(pclNouveau->pGetAddress(), pclNouveau->pGetAddress() + pclNouveau->xoGetSize());
          clEcrit.Close();
          auto* pclFluxRelu = new CMemoryStream();
          pclFluxRelu->dwAddRef();
          Verifie(pclFluxRelu->bAssociate(tabCopie.data(), static_cast<u32>(tabCopie.size())));
          CFileFic clRelu(nullptr);
          Verifie(fuzz::bOuvreFic(clRelu, pclFluxRelu, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE));
          pclFluxRelu->dwRelease();
          const CTableDesc* pclRelu = clRelu.pclGetTableDesc();
          Verifie(pclRelu->nGetNumItems() == pclDesc->nGetNumItems());
          for (int i = 0; i < pclRelu->nGetNumItems(); ++i) {
            const CItem* a = pclDesc->pclGetItem(i);
            const CItem* b = pclRelu->pclGetItem(i);
            Verifie(a->m_nType == b->m_nType && a->m_nTaille == b->m_nTaille && a->m_nDimension == b->m_nDimension);
            Verifie(a->m_bCle == b->m_bCle && a->bStocke() == b->bStocke());
            if (a->m_sNom.size() <= 255 && a->m_sNom.sv().find(L'\0') == std::wstring_view::npos) {
              Verifie(a->m_sNom.sv() == b->m_sNom.sv());
            }
          }
          Verifie(clRelu._nRecordSizeOnDisk() == cl._nRecordSizeOnDisk());
          // Its default record is stored as it was read.
          const auto* pclDefautRelu = dynamic_cast<const CRecordQB*>(pclRelu->pclGetDefaultRecord());
          Verifie(pclDefautRelu != nullptr && pclDefautRelu->nGetSizeOnDisk() == tabDefaut.size());
          if (pclCopie->nGetRecordSizeOnDisk() == tabDefaut.size())
            Verifie(std::memcmp(pclDefautRelu->pbyGetImage() + 8, tabDefaut.data() + 8, tabDefaut.size() - 8) == 0);
          Verifie(pclRelu->m_tabTypesEnumCombi == pclDesc->m_tabTypesEnumCombi);
          Verifie(pclRelu->m_tabIndicesEnumCombi == pclDesc->m_tabIndicesEnumCombi);
        }
      }
      pclNouveau->dwRelease();
    }
  }
  pclFlux->dwRelease();
  return 0;
}
