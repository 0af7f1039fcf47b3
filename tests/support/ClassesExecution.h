// Run-time classes built by hand for the machine's tests: a class with its
// members, bases, methods and properties appended through the description's
// building operations (offsets given in declaration order), answering its
// code from an execution context whose code information is made per
// (identifier, kind) and kept. Header-only.
//
//   CContexteCodeTest clCode;
//   CClasseTest* a = CClasseTest::s_pclCree(L"A", &clCode);
//   a->AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
//   a->AjouteMethode(L"m", 0x10, kVIRTUEL);
//   CClasseTest* b = CClasseTest::s_pclCree(L"B", &clCode);
//   b->AjouteBase(a);
//   ...
//   a->Release();  // each s_pclCree holds one reference
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "vm/Source/CInfoProchainAppel.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/types/CAttributCommun.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj::test {

// The code information of a treatment, one object per (identifier, kind),
// made on the first request; the requests are counted.
class CContexteCodeTest : public CContexteExecution {
 public:
  CCodeInfo* vpclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*, CXError*) override {
    ++m_nDemandes;
    return pclInfo(nId, nTraitement);
  }
  CCodeInfo* vpclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*, CXError*) override {
    ++m_nDemandes;
    return pclInfo(nId, nTraitement);
  }
  CCodeInfo* pclInfo(u64 nId, u32 nTraitement) {
    auto& p = m_tabInfo[{nId, nTraitement}];
    if (p == nullptr) {
      p = std::make_unique<CCodeInfo>(nullptr);
      p->m_qwIdObjet = nId;
      p->m_dwIdCode = nTraitement;
    }
    return p.get();
  }
  int m_nDemandes = 0;
  std::map<std::pair<u64, u32>, std::unique_ptr<CCodeInfo>> m_tabInfo;
};

// A class built member by member. Its code comes from the context given.
class CClasseTest : public CKLClass {
 public:
  static constexpr u8 kVIRTUEL = 0x80;
  static constexpr u8 kSTATIQUE = 0x40;

  // One reference for the caller.
  static CClasseTest* s_pclCree(const wchar_t* pszNom, CContexteExecution* pclContexte = nullptr) {
    auto* pcl = new CClasseTest();
    pcl->SetNom(pszNom);
    pcl->m_pclContexte = pclContexte;
    pcl->AddRef();
    return pcl;
  }
  CContexteExecution* vpclGetContexteExecution() const override { return m_pclContexte; }

  // A direct base, its part after the bases already given.
  void AjouteBase(CKLClass* pclBase) {
    _vpclAddBaseClass(pclBase, accespoo::kPUBLIC, static_cast<u32>(nGetTailleBase()),
                      static_cast<u32>(nGetNbSectionBase()));
  }
  // A member after those already given (static ones in the static block);
  // bSection: it carries the critical-section attribute (kind 36).
  CInfoMembre* AjouteMembre(const wchar_t* pszNom, const CTypeCommun& clType, u8 nAcces = accespoo::kPUBLIC,
                            bool bSection = false) {
    CNomStandardPile clNom(pszNom);
    const bool bStatique = (nAcces & kSTATIQUE) != 0;
    const i32 nOffset = bStatique ? nGetTailleStatique() : nGetTailleInstance() - nGetTailleBase();
    const i32 nSection = bSection ? (bStatique ? nGetNbSectionStatique() : nGetNbSection() - nGetNbSectionBase()) : -1;
    auto* p = new CInfoMembre(this, clNom, nAcces, clType, nOffset, nSection);
    if (bSection) p->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(36));
    _AjouteMembre(p, 0);
    return p;
  }
  CInfoMethode* AjouteMethode(const wchar_t* pszNom, u32 nTraitement, u8 nAcces = accespoo::kPUBLIC,
                              u32 nGenre = 0) {
    CNomStandardPile clNom(pszNom);
    CInfoMethode* p = _pclAddMethode(clNom, nAcces, m_nIdCode, nGenre != 0 ? nGenre : nTraitement);
    return p;
  }
  CInfoPropriete* AjoutePropriete(const wchar_t* pszNom, u64 nIdCode, const CTypeCommun& clType) {
    CNomStandardPile clNom(pszNom);
    return _pclAddPropriete(clNom, nIdCode, clType);
  }
  // The identifier of the class's code (its methods' element).
  u64 m_nIdCode = 0x100;
  CContexteExecution* m_pclContexte = nullptr;
};

}  // namespace vj::test
