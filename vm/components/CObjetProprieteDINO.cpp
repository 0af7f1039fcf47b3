// One property of a component object as a value: its type, its reading and
// writing through the machine's getter and setter calls, its indices.
#include "vm/components/CObjetProprieteDINO.h"

#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CObjetProprieteStandard.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace {

// The indexed property types and what an element of them is.
struct STTypeIndice {
  u16 wType;
  u16 wElement;
};
constexpr STTypeIndice gtabTypeIndice[] = {{58, 16}, {64, 8}, {82, 31}};

// The extended base type whose entry is the first of the extended tables.
constexpr u16 kTYPE_ETENDU = 132;
// The return types of compiled code for a declared base type: the string
// types follow the machine's string mode (ANSI 19 / 18, else 16 / 110).
u16 wTypeRetour(u16 wBase, bool bAnsi) {
  switch (wBase) {
    case 16:
    case 19: return bAnsi ? 19 : 16;
    case 18:
    case 110: return bAnsi ? 18 : 110;
    case kTYPE_ETENDU: return bAnsi ? 19 : 16;
    default: return wBase;
  }
}

}  // namespace

unsigned short CObjetProprieteDINO::s_wTypeIndice(unsigned short wType) {
  for (const STTypeIndice& st : gtabTypeIndice) {
    if (st.wType == (wType & 0xFF)) return st.wElement;
  }
  return 0;
}

CObjetProprieteDINO::CObjetProprieteDINO(CObjetDINO* pclObjet, const CInfoProprieteDINO* pclPropriete, int nIndice)
    : m_pclObjet(pclObjet), m_pclPropriete(pclPropriete), m_nIndice(nIndice) {
  m_pclObjet->vAddRef();
}

CObjetProprieteDINO::CObjetProprieteDINO(const CObjetProprieteDINO& cl)
    : CObjetBase(), m_pclObjet(cl.m_pclObjet), m_pclPropriete(cl.m_pclPropriete), m_nIndice(cl.m_nIndice) {
  m_pclObjet->vAddRef();
}

CObjetProprieteDINO::~CObjetProprieteDINO() { m_pclObjet->vRelease(); }

void CObjetProprieteDINO::vRemplitType(CTypeCommun& clType, CVM* pclVM) {
  const u16 wIndice = s_wTypeIndice(m_pclPropriete->clType.wGetTypeMasque());
  if (wIndice != 0 && m_nIndice >= 0) {
    clType.Init();
    clType.SetType(wIndice);
    return;
  }
  (void)pclVM;
  clType.Copy(m_pclPropriete->clType);
}

unsigned short CObjetProprieteDINO::vwGetFullType(CVM* pclVM) {
  const u16 wType = m_pclPropriete->clType.wGetType();
  const u16 wIndice = s_wTypeIndice(wType);
  if (wIndice != 0) return m_nIndice >= 0 ? wIndice : static_cast<u16>(wType & ~0x100u);
  const u16 wFlags = static_cast<u16>(wType & 0xFF00u & ~0x100u);
  return static_cast<u16>(wFlags | wTypeRetour(static_cast<u16>(wType & 0xFF), CVM::s_bModeAnsi(pclVM)));
}

bool CObjetProprieteDINO::s_bAppelle(bool bEcriture, CObjetDINO* pclObjet, const CInfoProprieteDINO* pclPropriete,
                                     int nIndice, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  const STKLOPropriete* pstPropriete =
      pst != nullptr && pclPropriete->nIndice >= 0 &&
              static_cast<std::uint32_t>(pclPropriete->nIndice) < pst->nNbPropriete
          ? &pst->ptabPropriete[pclPropriete->nIndice]
          : nullptr;
  CProprieteComposante cl(nullptr, pclObjet, pstPropriete, nIndice, pclNiveau, static_cast<u32>(nFlags), pclErreur);
  IExtensionLangage* piHook = pclVM != nullptr ? pclVM->piGetExtension() : nullptr;
  unsigned int e;
  if (piHook != nullptr) {
    e = static_cast<unsigned int>(bEcriture ? piHook->veAppelleSetterProprieteDINO(pclVM, cl)
                                            : piHook->veAppelleGetterProprieteDINO(pclVM, cl));
  } else {
    e = CVM::s_eAppelleProprieteDINO(pclVM, cl, bEcriture);
  }
  return e < CVM::kSTATUT_ECHEC;
}

// The property whole goes through the wrapper's own property call.
bool CObjetProprieteDINO::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if (m_nIndice < 0 && nFlags == 0) return m_pclObjet->vbEmpilePropriete(*m_pclPropriete, pclNiveau, pclVM, pclErreur);
  return s_bAppelle(false, m_pclObjet, m_pclPropriete, m_nIndice, pclNiveau, pclVM, pclErreur, nFlags);
}

bool CObjetProprieteDINO::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (m_nIndice < 0) return m_pclObjet->vbAffectePropriete(*m_pclPropriete, pclNiveau, pclVM, pclErreur);
  return s_bAppelle(true, m_pclObjet, m_pclPropriete, m_nIndice, pclNiveau, pclVM, pclErreur, 0);
}

bool CObjetProprieteDINO::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(m_pclObjet);
  return CObjetBase::vbIncremente(pclVM, pclErreur);
}

bool CObjetProprieteDINO::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(m_pclObjet);
  return CObjetBase::vbDecremente(pclVM, pclErreur);
}

CGeneriqueObjet* CObjetProprieteDINO::vpclCreeProprieteIndice(int nPropriete, CVM*, CXError* pclErreur) {
  if (s_wTypeIndice(m_pclPropriete->clType.wGetTypeMasque()) != 0) {
    auto* pcl = new CObjetProprieteDINO(*this);
    if (!pcl->vbSetProperty(nPropriete, pclErreur)) {
      pcl->vRelease();
      return nullptr;
    }
    return pcl;
  }
  return new CObjetProprieteStandard(this, nPropriete);
}

CGeneriqueObjet* CObjetProprieteDINO::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                               CXError* pclErreur) {
  if (s_wTypeIndice(m_pclPropriete->clType.wGetTypeMasque()) == 0 || m_nIndice >= 0 || clIndices.nGetNb() < 1) {
    return CObjetBase::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  }
  int n = 0;
  CSLevel* pclNiveaux = clIndices.pclGetNiveaux();
  if (pclNiveaux != nullptr && (pclNiveaux->wGetTypeMasque() & ~0x100u) == 8) {
    n = pclNiveaux->Lit<i32>();
  } else if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) {
    return nullptr;
  }
  auto* pcl = new CObjetProprieteDINO(m_pclObjet, m_pclPropriete, n);
  if (clIndices.nGetNb() == 1) return pcl;
  CIndiceSubElem clReste(clIndices);
  clReste.SupprimeDimension(1);
  CGeneriqueObjet* pclSuite = pcl->vpclGetSousElementIndice(clReste, pclVM, pclErreur);
  pcl->vRelease();
  return pclSuite;
}

bool CObjetProprieteDINO::vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) {
  CSLevel clTemporaire;
  if (!vbEmpile(&clTemporaire, pclVM, pclErreur, 0)) return false;
  CTypeCommun clType;
  clType.Copy(clTemporaire.clGetType());
  const bool b = CMemoireKL::bRAZMemoire(clTemporaire.pbyGetValeur(), clType, nullptr, nullptr, nOptions | 2, L"", pclVM,
                                         pclErreur);
  clTemporaire.Purge(pclVM);
  return b;
}

int CObjetProprieteDINO::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) {
  CSLevel clTemporaire;
  if (!vbEmpile(&clTemporaire, pclVM, pclErreur, 0)) return 0;
  const int e = clTemporaire.eConstruitGenerique(pclConstructeur, pclVM, pclErreur);
  clTemporaire.Purge(pclVM);
  return e;
}

bool CObjetProprieteDINO::vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  CSLevel clTemporaire;
  if (!vbEmpile(&clTemporaire, pclVM, pclErreur, 0)) return false;
  const bool b = clTemporaire.bCreeInstance(clInstance, pclVM, pclErreur, L"");
  clTemporaire.Purge(pclVM);
  return b;
}

}  // namespace vj
