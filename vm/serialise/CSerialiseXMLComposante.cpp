// The XML format's component objects: a reference (normal form) or the
// object inline (direct form), the object's own text when it writes itself,
// the class level element of the instance section, its properties and its
// collection accessors.
#include <algorithm>
#include <string>

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/serialise/CSerialiseXML.h"

namespace vj {

namespace {

// Accessors written: collections, keyed collections and the two-dimension
// kinds.
bool bAccesseurEcrit(int nGenre) {
  switch (nGenre) {
    case 4: case 8: case 13: case 14: case 16: case 17: case 20: case 21: return true;
    default: return false;
  }
}

constexpr unsigned int kOPTION_PARCOURS = 0x20;
constexpr int kMODE_SANS_NIVEAU = 0x2;  // the component walk writes no class level element
constexpr int kMODE_ID = 0x4;           // the class level element carries the record's id

}  // namespace

const char* CSerialiseXML::__pszNomClasseDINO(CClasseDINOExec* pclClasse) {
  return pclClasse != nullptr ? pclClasse->sGetNomXML(CClasseDINOExec::s_nLangueSerialisation()).c_str() : "";
}

int CSerialiseXML::veSerialiseSpecifique(CObjetDINO* pclObjet) {
  IObjetComposante* piComposante = pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr;
  if (piComposante == nullptr) return 2;
  return piComposante->vbSerialise(this, m_pclErreur) ? 0 : 2;
}

bool CSerialiseXML::vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) {
  if (!CSerialise::vbAvantSerialiseMembreDINO(pclClasse, pclSauve, nMode)) return false;
  if ((nMode & kMODE_SANS_NIVEAU) == 0) {
    if ((nMode & kMODE_ID) != 0) {
      __BaliseDebutIDTab(__pszNomClasseDINO(pclClasse), m_nInstanceCourante, true);
    } else {
      __BaliseDebutTab(__pszNomClasseDINO(pclClasse), -1, true);
    }
    __FinLigne();
  }
  return _bConstruitDescriptionClasseDINO(pclClasse);
}

void CSerialiseXML::vApresSerialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse* pclSauve, int nMode) {
  if ((nMode & kMODE_SANS_NIVEAU) == 0) {
    __BaliseFinTab(__pszNomClasseDINO(pclClasse));
    __FinLigne();
  }
  CSerialise::vApresSerialiseClasseDINO(pclClasse, pclSauve, nMode);
}

bool CSerialiseXML::__vbSerialiseProprieteDINO(const CInfoProprieteDINO* pclPropriete, CSLevel& clNiveau) {
  const CTypeCommun& clType = clNiveau.clGetType();
  const int nFlags = (pclPropriete->clType.wGetTypeMasque() & 0xFF) == 31 ? kFLAG_TYPE : 0;
  return __bSerialiseBalise(pclPropriete->_pszGetNomBaliseXML(), clNiveau.pbyGetValeur(), clType, 1, clType.nGetSize(),
                            nFlags);
}

bool CSerialiseXML::vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) {
  CSerialiseClasse* pclDescription = pclGetClasseCourante();
  const auto* pst = pclDescription != nullptr ? pclDescription->m_clAccesseurs.pstGetReel(nAccesseur) : nullptr;
  const CInfoAccesseurDINO* pcl =
      pst != nullptr ? pst->pclReel : (pclClasse != nullptr ? pclClasse->pclGetAccesseurSerialise(nAccesseur) : nullptr);
  if (pcl == nullptr) return true;
  if (pclObjet == nullptr) return false;
  IObjetBase* piAccesseur = pclObjet->vpiGetAccesseurIndice(pcl->nIndice, m_pclVM, m_pclErreur);
  if (piAccesseur == nullptr) return false;
  bool b = true;
  if (bAccesseurEcrit(pcl->nGenre)) {
    const char* pszNom = pcl->_pszGetNomBaliseXML();
    CManipObjetEnumerateurSimple clEnumerateur(piAccesseur);
    CCtxInfo clCtx(m_pclVM);
    clCtx.m_nOptions = kOPTION_PARCOURS;
    int e = clEnumerateur.bEnumerateur() ? clEnumerateur.veGetPremier(&clCtx, m_pclErreur)
                                         : CManipObjetEnumerateurSimple::kFIN;
    if (e != CManipObjetEnumerateurSimple::kELEMENT) {
      __BaliseVideTab(pszNom);
      __FinLigne();
    } else {
      __BaliseDebutTab(pszNom, -1, true);
      __FinLigne();
      for (; e == CManipObjetEnumerateurSimple::kELEMENT && b; e = clEnumerateur.veGetSuivant(&clCtx, m_pclErreur)) {
        IObjetBase* piElement = clEnumerateur.vpiGetCourant(&clCtx, m_pclErreur);
        b = __bSerialiseSousElement(piElement);
        if (piElement != nullptr) piElement->vRelease();
      }
      if (b) {
        __BaliseFinTab(pszNom);
        __FinLigne();
      }
    }
  }
  piAccesseur->vRelease();
  return b;
}

bool CSerialiseXML::__bSerialiseSousElement(IObjetBase* piElement) {
  IObjetComposante* piComposante = piElement != nullptr ? piElement->vpiGetIObjetComposante() : nullptr;
  if (piComposante == nullptr) {
    __BaliseVideTab("item");
    __FinLigne();
    return true;
  }
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(piComposante, 1);
  piComposante->vRelease();
  if (pclObjet == nullptr) return false;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  const bool b = __bParcoursDINO(pclClasse, pclObjet, 0);
  pclObjet->vRelease();
  return b;
}

bool CSerialiseXML::__bParcoursDINO(CClasseDINOExec* pclClasse, CObjetDINO* pclObjet, int nMode) {
  if (pclClasse == nullptr) return false;
  // An object that reaches itself through its members or items has no end
  // when it is written inline.
  if (std::find(m_tabDirectEnCours.begin(), m_tabDirectEnCours.end(), static_cast<const void*>(pclObjet)) !=
      m_tabDirectEnCours.end()) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INTERNE);
    return false;
  }
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  m_tabDirectEnCours.push_back(pclObjet);
  const bool b = pclClasse->bFonctionSerialise(this, pclObjet, nMode);
  m_tabDirectEnCours.pop_back();
  SetClasseCourante(pclCourante);
  return b;
}

bool CSerialiseXML::__bSerialiseInstanceDINODirect(const char* pszNom, CClasseDINOExec* pclClasse, CObjetDINO* pclObjet,
                                                   int nFlags) {
  __BaliseDebutTab(pszNom, -1, true);
  __FinLigne();
  if (!__bParcoursDINO(pclClasse, pclObjet, nFlags | kMODE_SANS_NIVEAU)) return false;
  __BaliseFinTab(pszNom);
  return true;
}

bool CSerialiseXML::__bSerialiseInstanceDINO(const char* pszNom, CObjetDINO* pclObjet, int nFlags) {
  if (pclObjet == nullptr) {
    __BaliseVideTab(pszNom);
    return true;
  }
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  if ((nFlags & kFLAG_DIRECT) != 0) return __bSerialiseInstanceDINODirect(pszNom, pclClasse, pclObjet, nFlags);
  if (pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_XML)) {
    // Its own text, unchanged; not registered.
    __BaliseDebutTab(pszNom, -1, true);
    __FinLigne();
    if (veSerialiseSpecifique(pclObjet) != 0) return false;
    __FinLigne();
    __BaliseFinTab(pszNom);
    return true;
  }
  CManipuleInstance* pcl = pclSerialiseInstance(pclObjet, pclClasse, 0);
  if (pcl == nullptr) return false;
  if (bDirect()) return __bSerialiseInstanceDINODirect(pszNom, pclClasse, pclObjet, nFlags);
  if (pcl->eGetGenre() == CManipuleInstance::GENRE_AUCUN) pcl->SetObjetDINO(pclObjet);
  __AjouteTabulation();
  __BaliseREF(pszNom, static_cast<int>(static_cast<CSerialiseInstance*>(pcl)->nGetNumero()),
              (nFlags & kFLAG_TYPE) != 0 ? 111 : -1);
  return true;
}

}  // namespace vj
