// The table the import targets fill: a real local table CLIENT {NAME text
// 10 (key), CITY text 10 (null allowed), NOTES text 4 x 2, WHEN date and
// time, AMOUNT 8-byte real} in a folder of its own, opened once for the process, and the machine library bound so
// that its conversions serve the items.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "db/context/CContext.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"

namespace vj::fuzz {

// The machine library bound for the process, as the machine binds a library
// holding values: its string allocator becomes this process's and its
// conversions serve the items.
inline void FuzzXMLLieMachine() {
  static const bool s_b = [] {
    void* h = dlopen(VJ_MACHINE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (h == nullptr) return false;
    if (const auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(h, "bInitLibrary"))) pfnInit(h);
    if (const auto pfnExecution = reinterpret_cast<PFN_Execution>(dlsym(h, "Execution"))) {
      auto* pi = reinterpret_cast<IStrMemAlloc*>(
          pfnExecution(3053, reinterpret_cast<void*>(static_cast<std::intptr_t>(INFOVM_STR_MEM_ALLOC))));
      if (pi != nullptr) CInformationModule::ms_piStrMemAlloc = pi;
    }
    if (CInformationModule::ms_piStrMemAlloc == nullptr) fuzz::InstalleAllocateurChaines();
    return bInitKLConvFromVM(h, 2, 1) && bInitKLCalcFromVM(h, 2, 1);
  }();
  Verifie(s_b);
}

struct STFuzzXMLTable {
  std::string sDossier;
  CTableDesc* pclDesc = nullptr;
  CTableQB* pclTable = nullptr;
  CContext clContexte{1};
  CTableAccess* pclAcces = nullptr;

  STFuzzXMLTable() {
    sDossier = sDossierTemporaire("vj_fuzz_xml");
    pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"CLIENT";
    pclDesc->m_sNomPhysique = L"client";
    auto* pclNom = pclDesc->pclAddItem(new CItem(L"NAME", CItem::TYPE_TEXTE, 10));
    pclNom->m_bCle = true;
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclNom->m_nTailleCle = 10;
    pclNom->m_sGUID = "0123456789ABCDEF0123456789ABCDEF";
    pclDesc->pclAddItem(new CItem(L"CITY", CItem::TYPE_TEXTE, 10));
    pclDesc->pclAddItem(new CItem(L"NOTES", CItem::TYPE_TEXTE, 4, 2));
    pclDesc->pclAddItem(new CItem(L"WHEN", 15, 8));
    pclDesc->pclAddItem(new CItem(L"AMOUNT", 7, 8));
    pclDesc->bSetNullSupported(true, nullptr);
    pclDesc->ReComputeRecordSize();
    pclDesc->dwAddRef();
    const std::wstring sChemin = W("client");
    { vj::test::CTableLocaleEcrite cl(pclDesc, sChemin.c_str()); }
    pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, &clContexte, 1, 0);
    pclAcces->xAddItemDatasToDataAccess(pclDesc);
    pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  }
  std::string A(const char* psz) const { return sDossier + "/" + psz; }
  std::wstring W(const char* psz) const { return plateforme::swUTF8VersWide(A(psz).c_str()); }
  i64 nRecords() { return pclTable->xllHNbEnr(pclAcces, 1, 0); }
};

inline STFuzzXMLTable& FuzzXMLTable() {
  static STFuzzXMLTable* s_p = new STFuzzXMLTable();  // for the process
  return *s_p;
}

}  // namespace vj::fuzz
