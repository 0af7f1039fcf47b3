// The walk of a class's members for serialisers, debugger dumps and memory
// dumps: bases first (each at its part's offset), then the members that
// take part, in declaration order; the member lookup of readers; the static
// record of a class and the class loader's record.
#include <cwchar>

#include "vm/classes/CGestPOOExec.h"
#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CSerialiseMembreClasse.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/serialise/CSerialise.h"
#include "vm/serialise/CSerialiseClasse.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// A record's marked section: an empty section, then what f writes; closed
// on every path. f's status is the result.
template <class F>
int eSectionRecord(CDumpBuffer& cl, F&& f) {
  const unsigned int nDebut = cl.nDebutSection();
  cl.SectionVide();
  const int e = f();
  cl.FinSection(nDebut);
  return e;
}

}  // namespace

// ---- Serialisation walk -------------------------------------------------------------------------

bool CKLClass::bFonctionSerialise(ISerialiseClasse* piSerialise, const unsigned char* pbyMembres, unsigned int nMode) {
  if (piSerialise == nullptr) return false;
  if (!piSerialise->vbAvantSerialiseInstance(this)) return false;
  if (!bSerialiseRec(piSerialise, pbyMembres, nMode)) return false;
  piSerialise->vApresSerialiseInstance(this);
  return true;
}

bool CKLClass::bSerialiseRec(ISerialiseClasse* piSerialise, const unsigned char* pby, unsigned int nMode) {
  if (!piSerialise->vbAvantSerialiseHeritage(this)) return false;
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    if (pclClasseBase == nullptr) continue;
    if (!piSerialise->vbSerialiseClasseBase(pclClasseBase, pby != nullptr ? pby + pclBase->nOffset : nullptr, nMode)) {
      return false;
    }
  }
  if (!piSerialise->vbAvantSerialiseMembre(this)) return false;
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* pclMembre = pclGetMembreIndice(i);
    if (!CSerialiseClasse::s_bSerialiseMembre(pclMembre, nMode)) continue;
    const unsigned char* pbyMembre = pby != nullptr ? pby + nGetTailleBase() + pclMembre->nOffset : nullptr;
    if (!piSerialise->vbSerialiseMembre(this, i, pbyMembre)) return false;
  }
  piSerialise->vApresSerialiseClasse(this);
  return true;
}

bool CKLClass::bFonctionDeserialise(CSerialise* pclSerialise, unsigned char* pbyMembres, ISourceAssociation* piSource) {
  return bDeserialiseRec(pclSerialise, pbyMembres, piSource);
}

bool CKLClass::bDeserialiseRec(CSerialise* pclSerialise, unsigned char* pby, ISourceAssociation* piSource) {
  if (pclSerialise == nullptr || pby == nullptr) return false;
  if (!pclSerialise->vbAvantDeserialiseClasse(this)) return false;
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    if (pclClasseBase == nullptr) continue;
    if (!pclSerialise->vbDeserialiseClasseBase(i, pclClasseBase, pby + pclBase->nOffset, piSource)) return false;
  }
  if (!pclSerialise->vbAvantDeserialiseMembre()) return false;
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* pclMembre = pclGetMembreIndice(i);
    if (!CSerialiseClasse::s_bSerialiseMembre(pclMembre, CSerialiseClasse::kMODE_TOUS)) continue;
    if (!pclSerialise->vbDeserialiseMembre(i, pby + nGetTailleBase() + pclMembre->nOffset, piSource)) return false;
  }
  return true;
}

CInfoMembre* CKLClass::pclGetMembreDeserialisation(const CNomStandard& clNom, u32& nOffset) const {
  const wchar_t* pszCherche = clNom.pszGetNomStandard();
  if (pszCherche == nullptr) return nullptr;
  for (int i = 0; i < nGetNbMembre(); ++i) {
    CInfoMembre* pclMembre = pclGetMembreIndice(i);
    if (pclMembre == nullptr) continue;
    const wchar_t* psz = CInfoSerialisation::s_pszGetNomStandard(*pclMembre);
    if (psz != nullptr && std::wcscmp(psz, pszCherche) == 0) {
      nOffset = static_cast<u32>(nGetTailleBase());
      return pclMembre;
    }
  }
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    if (pclClasseBase == nullptr) continue;
    u32 nOffsetBase = 0;
    if (CInfoMembre* pcl = pclClasseBase->pclGetMembreDeserialisation(clNom, nOffsetBase); pcl != nullptr) {
      nOffset = nOffsetBase + pclBase->nOffset;
      return pcl;
    }
  }
  return nullptr;
}

// ---- The dump writer ------------------------------------------------------------------------------

bool CSerialiseMembreClasse::vbAvantSerialiseHeritage(CKLClass* pclClasse) {
  int nNbBase = 0;
  for (int i = 0; i < pclClasse->nGetNbBase(); ++i) {
    const CInfoBase* pcl = pclClasse->pclGetBase(i);
    if (pcl != nullptr && dynamic_cast<CKLClass*>(pcl->pclClasse) != nullptr) ++nNbBase;
  }
  m_clBuffer << static_cast<u32>(nNbBase);
  return true;
}

bool CSerialiseMembreClasse::vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase,
                                                   unsigned int nMode) {
  const unsigned int nDebut = m_clBuffer.nDebutSection();
  m_clBuffer.SetString(pclBase->clGetNom().pszGet());
  const bool b = pclBase->bSerialiseRec(this, pbyBase, nMode);
  m_clBuffer.FinSectionValeur(nDebut);
  return b;
}

bool CSerialiseMembreClasse::vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) {
  const CInfoMembre* pclMembre = pclClasse->pclGetMembreIndice(nMembre);
  if (pclMembre == nullptr || pbyMembre == nullptr) return true;
  const unsigned int nDebut = m_clBuffer.nDebutSection();
  m_clBuffer.SetString(pclMembre->clNomStandard.pszGet());
  m_nResultat = CMemoireKL::eSauveDumpDebogageValeur(m_clBuffer, pbyMembre, pclMembre->clType, m_piGestType);
  m_clBuffer.FinSectionValeur(nDebut);
  return m_nResultat == 0;
}

void CSerialiseMembreClasse::vApresSerialiseClasse(CKLClass*) { m_clBuffer.SectionValeurVide(); }

int CKLClass::veSauveDumpDebogageMembre(CDumpBuffer& cl, const unsigned char* pbyMembres, IGestType* piGestType) {
  const unsigned int nDebut = cl.nDebutSection();
  cl.SetString(clGetNom().pszGet());
  int nResultat = 0;
  if (pbyMembres != nullptr) {
    CSerialiseMembreClasse clEcrivain(cl, piGestType);
    bSerialiseRec(&clEcrivain, pbyMembres, CSerialiseClasse::kMODE_TOUS);
    nResultat = clEcrivain.eGetResultat();
  }
  cl.FinSectionValeur(nDebut);
  return nResultat;
}

// ---- Static records -----------------------------------------------------------------------------

int CKLClass::eSauveDumpDebogageClasse(CDumpBuffer& clBuffer) {
  return eSectionRecord(clBuffer, [&]() {
    const unsigned long nCompte = clBuffer.dwReserveNombreElement();
    u32 nEcrits = 0;
    int e = 0;
    if (m_pbyStatique != nullptr) {
      for (int i = 0; i < nGetNbMembre() && e == 0; ++i) {
        const CInfoMembre* pclMembre = pclGetMembreIndice(i);
        if (pclMembre == nullptr || !pclMembre->bGlobal()) continue;
        CVariable* pclVar = CVariable::s_pclCreeVarTemp(pclMembre->clType, m_pbyStatique + pclMembre->nOffset,
                                                        nullptr, &pclMembre->clAttributs, 0);
        if (pclVar == nullptr) continue;  // skipped without a section
        const unsigned int nDebut = clBuffer.nDebutSection();
        clBuffer.SetString(pclMembre->clNom.pszGet());
        e = CMemoireKL::eSauveDumpDebogageValeur(clBuffer, m_pbyStatique + pclMembre->nOffset, pclMembre->clType,
                                                 pclGetElement());
        clBuffer.FinSection(nDebut);
        pclVar->vRelease();
        ++nEcrits;
      }
    }
    clBuffer.SetNombreElement(nCompte, nEcrits);
    return e;
  });
}

void CKLClass::DumpMemoireMembreStatique(CDumpMemoire& clDump, CContexteExecution* pclContexte) {
  if (m_pbyStatique == nullptr) return;
  void* pZone = clDump.pDeclareMemoire(this, IDumpMemoire::ZONE_CLASSE, static_cast<u64>(nGetTailleStatique()),
                                       clGetNom().pszGet(), 0);
  if (pclContexte != nullptr) clDump.DeclareUtilisation(pclContexte, pZone, 0);
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* pclMembre = pclGetMembreIndice(i);
    if (pclMembre == nullptr || !pclMembre->bGlobal()) continue;
    void* p = clDump.pDeclareMemoire(m_pbyStatique + pclMembre->nOffset, pclMembre->clType, pclMembre->clNom.pszGet());
    clDump.DeclareUtilisation(pZone, p, 0);
  }
}

// ---- The class loader's records ------------------------------------------------------------------

int CGestPOOExec::eSauveDumpDebogage(CDumpBuffer& clDump) {
  return eSectionRecord(clDump, [&]() {
    clDump << static_cast<u32>(m_tabClasse.size());
    for (CKLClass* pclClasse : m_tabClasse) {
      const unsigned int nDebut = clDump.nDebutSection();
      clDump.SetString(pclClasse->clGetNom().pszGet());
      clDump.SauveDeclarationObjet(pclClasse);
      const int e = pclClasse->eSauveDumpDebogageClasse(clDump);
      clDump.FinSection(nDebut);  // closed also on failure
      if (e != 0) return e;
    }
    return 0;
  });
}

void CGestPOOExec::DumpMemoireClasse(CDumpMemoire& clDump) {
  for (CKLClass* pclClasse : m_tabClasse) pclClasse->DumpMemoireMembreStatique(clDump, pclClasse->vpclGetContexteExecution());
}

}  // namespace vj
