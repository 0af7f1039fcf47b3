// The memory dump of a native object's members: its serialised properties,
// then the component objects of its serialised collection accessors.
#include <cwchar>
#include <string>

#include "include/IObjetBase.h"
#include "util/errors/CXError.h"
#include "vm/Source/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CObjetDINO.h"
#include "vm/serialise/CSerialise.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {

namespace {

// Accessors whose elements are dumped: collections and keyed collections.
bool bAccesseurCollection(int nGenre) { return nGenre == 4 || nGenre == 8 || nGenre == 16 || nGenre == 17; }

// The call context of the walks.
constexpr unsigned int kOPTION_PARCOURS = 32;

}  // namespace

bool CClasseDINOExec::bDumpMemoireMembre(CDumpMemoire& clDump, CObjetDINO& clObjet, const void* pEnregistrement,
                                         CVM* pclVM, CXError* pclErreur) {
  ConstruitDescription();
  if (m_pstClasse == nullptr) return true;
  for (std::size_t i = 0; i < m_tabPropriete[0].size(); ++i) {
    const STElementDINO* pcl = __pclMembreSerialise(false, i, CSerialise::FORMAT_BINAIRE);
    if (pcl == nullptr) continue;
    CSLevel clNiveau;
    const bool bOk = clObjet.vbEmpilePropriete(*pcl, &clNiveau, pclVM, pclErreur);
    if (bOk) {
      CTypeCommun clType;
      clType.SetType(clNiveau.wGetType());
      void* p = clDump.pDeclareMemoire(clNiveau.pbyGetValeur(), clType, pcl->sNom.c_str());
      // A value that holds no block of its own (a number) leaves the slot's
      // address, which no record names.
      if (p != clNiveau.pbyGetValeur()) clDump.DeclareUtilisation(pEnregistrement, p, 0);
    }
    clNiveau.Purge(pclVM);
    if (!bOk) return false;
  }
  for (std::size_t i = 0; i < m_tabAccesseur[0].size(); ++i) {
    const STElementDINO* pcl = __pclMembreSerialise(true, i, CSerialise::FORMAT_BINAIRE);
    if (pcl == nullptr) continue;
    IObjetBase* piAccesseur = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
    if (piAccesseur == nullptr) continue;
    if (!bAccesseurCollection(pcl->nGenre)) {
      piAccesseur->vRelease();
      continue;
    }
    bool bOk = true;
    {
      CManipObjetEnumerateurSimple clEnumerateur(piAccesseur);
      CCtxInfo clCtx(pclVM);
      clCtx.m_nOptions = kOPTION_PARCOURS;
      int nPosition = 0;
      for (int e = clEnumerateur.bEnumerateur() ? clEnumerateur.veGetPremier(&clCtx, pclErreur)
                                               : CManipObjetEnumerateurSimple::kFIN;
           e == CManipObjetEnumerateurSimple::kELEMENT && bOk; e = clEnumerateur.veGetSuivant(&clCtx, pclErreur)) {
        IObjetBase* piElement = clEnumerateur.vpiGetCourant(&clCtx, pclErreur);
        if (piElement == nullptr) continue;
        IObjetComposante* piComposante = piElement->vpiGetIObjetComposante();
        if (piComposante == nullptr) {
          piElement->vRelease();
          continue;
        }
        auto* pclEnveloppe = dynamic_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(piComposante, 1));
        if (pclEnveloppe == nullptr) {
          piElement->vRelease();
          bOk = false;
          break;
        }
        ++nPosition;
        const std::wstring sNom = pcl->sNom + L"[" + std::to_wstring(nPosition) + L"]";
        void* pElement = nullptr;
        bOk = pclEnveloppe->vbDumpMemoire(sNom.c_str(), clDump, pElement, pclVM, pclErreur);
        if (bOk) clDump.DeclareUtilisation(pEnregistrement, pElement, 0);
        pclEnveloppe->vRelease();
        piElement->vRelease();
      }
    }
    piAccesseur->vRelease();
    if (!bOk) return false;
  }
  return true;
}

}  // namespace vj
