// The walk of a library, its integrated components and its used components
// by a visitor.
#include <memory>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CDiskFile.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/VisiteVJL.h"

namespace vj {

using namespace formatvjl;

// ---------------------------------------------------------------------------
// Visits

CVisiteVJL::CVisiteVJL(CVJLFile* pclVJL, const wchar_t* pszNom, CVisiteVJL* pclParent)
    : m_pclVJL(pclVJL), m_sNomLogique(pszNom) {
  if (pclParent != nullptr && pclParent->m_sNomComplet.pszGet()[0] != 0) {
    m_sNomComplet = CTString(pclParent->m_sNomComplet.pszGet(), L"\\", m_sNomLogique.pszGet());
  } else {
    m_sNomComplet = m_sNomLogique;
  }
}

CVisiteVJL::~CVisiteVJL() { delete m_pclProjet; }

const wchar_t* CVisiteVJL::vpszGetNomPhysique() { return m_pclVJL->pszGetNomFichier(); }

CVisiteElementVJL* CVisiteVJL::vpiGetProjet() {
  if (m_pclProjet == nullptr && m_pclVJL->pclGetIndexProjet() != nullptr) {
    m_pclProjet = new CVisiteElementVJL(this, m_pclVJL->pclGetIndexProjet(),
                                        m_pclVJL2 != nullptr ? m_pclVJL2->pclGetIndexProjet() : nullptr);
  }
  return m_pclProjet;
}

const wchar_t* CVisiteElementVJL::vpszGetNomLogique() { return m_pclIndex->m_pszNomLogique; }
u32 CVisiteElementVJL::vdwGetType() { return m_pclIndex->m_nType; }
bool CVisiteElementVJL::vbPartieExecution() { return m_pclIndex->m_nNbLangue != 0; }
bool CVisiteElementVJL::vbPartieRessource() { return m_pclIndex->m_nNbRessource != 0; }
u32 CVisiteElementVJL::veGetflag() { return m_pclIndex->m_nFlags; }

bool CVisiteElementVJL::vbGetPartieExecution(CSimpleBuffer* pclBuffer, u32 nLangue) {
  if (m_pclIndex->m_nNbLangue == 0) return false;
  return m_pclVisite->vpclAsCVJLFile()->bGetExecutionElement(m_pclIndex, pclBuffer, 0, nLangue, nullptr);
}

bool CVisiteElementVJL::vbGetPartieRessource(CSimpleBuffer* pclBuffer, u32 nLangue) {
  if (m_pclIndex->m_nNbRessource == 0) return false;
  return m_pclVisite->vpclAsCVJLFile()->bGetRessourceElement(m_pclIndex, pclBuffer, 0, nLangue, nullptr);
}

bool CVisiteElementVJL::vbGetPartieDialogue(CSimpleBuffer* pclBuffer, u32 nLangue) {
  CVJLFile* pcl = m_pclVisite->vpclAsCVJLFile();
  CVJLIndex* p = pcl->pclGetSlotType(kTYPE_DIALOGUE);
  if (p == nullptr) return false;
  return pcl->bGetExecutionElement(p, pclBuffer, 0, nLangue, nullptr);
}

// ---------------------------------------------------------------------------
// The walk

namespace {

bool bPasse(const CVJLIndex* p, u32 nOptions) {
  if ((nOptions & IVisiteurVJL::kTRADUCTION) != 0) {
    return p->m_nType != 0 && (p->m_nFlags & kENTREE_TRADUCTION) != 0;
  }
  if ((nOptions & IVisiteurVJL::kTYPES_DONNEES) != 0) {
    return p->m_nType == 0 || p->m_nType == 0x70001 || p->m_nType == 0x70002 || p->m_nType == 0x70003;
  }
  return true;
}

}  // namespace

bool CVJLFile::CParcoursVJL::bTraiteComposant(const wchar_t* pszChemin) {
  for (auto it = m_tabChemins.rbegin(); it != m_tabChemins.rend(); ++it) {
    if (STR_nCompareW(it->pszGet(), pszChemin, 3) == 0) return false;
  }
  m_tabChemins.emplace_back(pszChemin);
  return true;
}

int CVJLFile::vnParcourtElement(IVisiteurVJL* piVisiteur) {
  CParcoursVJL clParcours;
  const int nType = (m_nFlags & kFLAG_TYPE2) != 0 ? 1 : 0;
  return __nParcourtElement(clParcours, piVisiteur, nType, L"", nullptr) == 2 ? 2 : 0;
}

int CVJLFile::__nParcourtSousElement(IVisiteurVJL* pi, CVisiteVJL* pclVisite, u32 nOptions) {
  for (CVJLIndex* p : m_tabIndex) {
    if (p->m_nType == kTYPE_COMPOSANT_INTEGRE || !bPasse(p, nOptions)) continue;
    CVisiteElementVJL clElement(pclVisite, p, nullptr);
    if (pi->veVisiteElement(pclVisite, &clElement) == 2) return 2;
  }
  return 0;
}

int CVJLFile::__nParcourtElement(CParcoursVJL& clParcours, IVisiteurVJL* pi, int nType, const wchar_t* pszNom,
                                 CVisiteVJL* pclParent) {
  const u32 nOptions = pi->vnGetOptionVisite();
  if ((nOptions & IVisiteurVJL::kTRADUCTION) != 0 && !vbTraduction()) return 0;
  CVisiteVJL clVisite(this, pszNom, pclParent);
  int n = 0;
  if ((nOptions & IVisiteurVJL::kTOUT_EN_VJL) != 0 || nType == 0) {
    n = pi->veVisiteVJL(&clVisite);
  } else if (nType == 1) {
    n = pi->veVisiteVJLType2(&clVisite);
  } else if (nType == 2) {
    n = pi->veVisiteComposantIntegre(&clVisite);
  } else {
    n = pi->veVisiteComposantUtilise(&clVisite);
  }
  if (n == 2) return 2;
  if (n != 1) return 0;
  if ((nOptions & IVisiteurVJL::kSANS_ELEMENT) == 0 && __nParcourtSousElement(pi, &clVisite, nOptions) == 2) return 2;

  if ((nOptions & IVisiteurVJL::kCOMPOSANTS_INTEGRES) != 0 &&
      clParcours.m_nProfondeurIntegres < CParcoursVJL::kPROFONDEUR_INTEGRES_MAX) {
    for (CVJLIndex* p : m_tabIndex) {
      if (p->m_nType != kTYPE_COMPOSANT_INTEGRE || !bPasse(p, nOptions)) continue;
      // A part at no position (an entry stored outside, its parts not
      // checked at the opening) is a component that does not open.
      const i64 oComposant = oGetOffset(p);
      if (oComposant < 0) continue;
      auto pcl = std::make_unique<CVJLFile>();
      pcl->m_bSurStream = false;
      if (!pcl->bOpenEx(pszGetNomFichier(), static_cast<u64>(oComposant), 0)) continue;
      ++clParcours.m_nProfondeurIntegres;
      const int nVisite = pcl->__nParcourtElement(clParcours, pi, 2, p->m_pszNomLogique, &clVisite);
      --clParcours.m_nProfondeurIntegres;
      if (nVisite == 2) return 2;
    }
  }
  if ((nOptions & IVisiteurVJL::kCOMPOSANTS_UTILISES) != 0) {
    CTableauDescComposant clTable;
    clTable.bInitialise(m_clBufferComposant, nullptr);
    const wchar_t* pszFichier = CDiskFile::pszGetPtrToFileName(pszGetNomFichier());
    const CTString sRepertoire(pszGetNomFichier(), static_cast<long>(pszFichier - pszGetNomFichier()));
    for (int i = 0; i < clTable.nGetNb(); ++i) {
      const CDescComposant& st = clTable[i];
      if ((st.m_nFlags & CDescComposant::kFLAG_INTEGRE) != 0) continue;
      const CTString sChemin(sRepertoire.pszGet(), CDiskFile::pszGetPtrToFileName(st.m_sChemin.pszGet()), nullptr);
      if (!clParcours.bTraiteComposant(sChemin.pszGet())) continue;
      auto pcl = std::make_unique<CVJLFile>();
      if (!pcl->bOpenEx(sChemin.pszGet(), 0, 0)) continue;
      if (pcl->__nParcourtElement(clParcours, pi, 3, st.m_sNom.pszGet(), nullptr) == 2) return 2;
    }
  }
  return 0;
}

}  // namespace vj
