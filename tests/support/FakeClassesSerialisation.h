// Classes of the language built member by member, as the serialisation
// tests walk them: a test declares bases and members (name, type, the
// attributes kinds 26 and 34); members lie after the bases' parts, in
// declaration order, each on an 8-byte boundary. Instances start zero-filled and end their members by
// type (shared strings, class references, arrays, dynamic values).
// Header-only: only the machine's tests use them.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/FakeClasseExecution.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj::test {

class CClasseMembres : public CFakeClasseExecution<CKLClass> {
 public:
  explicit CClasseMembres(const wchar_t* pszNom) : CFakeClasseExecution<CKLClass>(&m_stJournal) { SetNom(pszNom); }

  // A direct base, its part after the parts of the bases declared before.
  void AjouteBase(CClasseMembres* pclBase) {
    const auto nOffset = static_cast<u32>(nGetTailleBase());
    _vpclAddBaseClass(pclBase, accespoo::kPUBLIC, nOffset, 0);
  }
  // A member after the members declared before; the type is copied.
  // Members start on 8-byte boundaries, as the class loader lays them out.
  CInfoMembre* AjouteMembre(const wchar_t* pszNom, const CTypeCommun& clType, u8 nAcces = accespoo::kPUBLIC) {
    if ((nAcces & accespoo::kGLOBAL) != 0) return _pclCreeMembre(CNomStandardPile(pszNom), nAcces, 0, -1, clType, 0);
    const i32 nOffset = nGetTailleInstance() - nGetTailleBase();
    CInfoMembre* pcl = _pclCreeMembre(CNomStandardPile(pszNom), nAcces, nOffset, -1, clType, 0);
    m_nTailleInstance = (m_nTailleInstance + 7) & ~7;
    return pcl;
  }
  // A member whose type links a class (37, 0x1024, 36).
  CInfoMembre* AjouteMembreClasse(const wchar_t* pszNom, u16 wType, CKLClass* pclClasse) {
    CTypeCommun cl(wType);
    cl.SetTypeStructure(pclClasse);
    return AjouteMembre(pszNom, cl);
  }
  // The address of a member of this level in the members at pby.
  unsigned char* pbyMembre(unsigned char* pby, int i) const {
    return pby + nGetTailleBase() + pclGetMembreIndice(i)->nOffset;
  }

  bool bInitStructure(void* p, const wchar_t*, CVM* pclVM, CXError* pclErreur) override {
    std::memset(p, 0, static_cast<std::size_t>(vnGetSize()));
    return InitMembres(static_cast<unsigned char*>(p), pclVM, pclErreur);
  }
  void TermStructure(void* p, CVM* pclVM) override { TermineMembres(static_cast<unsigned char*>(p), pclVM); }
  bool vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) override {
    TermineMembres(pclInstance->pbyGetMembres(), pclVM);
    return true;
  }

 private:
  // Default values by type: bases first, then the members of this level.
  bool InitMembres(unsigned char* pby, CVM* pclVM, CXError* pclErreur) {
    for (int i = 0; i < nGetNbBase(); ++i) {
      auto* pclBase = dynamic_cast<CClasseMembres*>(pclGetBase(i)->pclClasse);
      if (pclBase != nullptr && !pclBase->InitMembres(pby + pclGetBase(i)->nOffset, pclVM, pclErreur)) return false;
    }
    for (int i = 0; i < nGetNbMembre(); ++i) {
      const CInfoMembre* pcl = pclGetMembreIndice(i);
      if (pcl->bGlobal()) continue;
      if (!CMemoireKL::bInitMemoire(pby + nGetTailleBase() + pcl->nOffset, pcl->clType, pclVM, pclErreur)) {
        return false;
      }
    }
    return true;
  }
  // Bases first, then the members of this level.
  void TermineMembres(unsigned char* pby, CVM* pclVM) {
    for (int i = 0; i < nGetNbBase(); ++i) {
      auto* pclBase = dynamic_cast<CClasseMembres*>(pclGetBase(i)->pclClasse);
      if (pclBase != nullptr) pclBase->TermineMembres(pby + pclGetBase(i)->nOffset, pclVM);
    }
    for (int i = 0; i < nGetNbMembre(); ++i) {
      const CInfoMembre* pcl = pclGetMembreIndice(i);
      if (pcl->bGlobal()) continue;
      CMemoireKL::TermMemoire(pby + nGetTailleBase() + pcl->nOffset, pcl->clType, nullptr, 1, 0, pclVM);
    }
  }

  STJournalClasse m_stJournal;
};

}  // namespace vj::test
