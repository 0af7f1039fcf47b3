// The memory dump and the debugger dump of a native object's members: its
// serialised properties, then the component objects of its serialised
// accessors.
#include <cwchar>
#include <string>

#include "include/IObjetBase.h"
#include "include/IKLRecord.h"
#include "include/IObjetComposante.h"
#include "include/IObjetSousElement.h"
#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "util/errors/CXError.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/serialise/CSerialise.h"
#include "vm/startup/CDumpBuffer.h"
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

namespace {

// The database engine's record class: its record carries the item list.
constexpr int kCLASSE_ENREGISTREMENT = 7;
// Accessor kind of the sub-elements.
constexpr int kGENRE_SOUS_ELEMENT = 6;

// The source table of the engine's record behind a component object (its
// IKLRecord face); empty when it has none.
CXYString<wchar_t> s_sTableSource(IObjetComposante* piComposante) {
  CXYString<wchar_t> s;
  IObjetBase* piBase = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
  if (piBase == nullptr) return s;
  if (IKLRecord* piRecord = piBase->vpiGetIKLRecord()) {
    s = piRecord->vcsSourceTableName();
    piBase->vRelease();  // the record's reference
  }
  piBase->vRelease();
  return s;
}

// The record of the component object behind an element, when it is one:
// true when one was written.
bool bSauveElementComposante(CDumpBuffer& cl, IObjetBase* piElement) {
  IObjetComposante* piComposante = piElement != nullptr ? piElement->vpiGetIObjetComposante() : nullptr;
  if (piComposante == nullptr) return false;
  auto* pclEnveloppe = dynamic_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(piComposante, 1));
  if (pclEnveloppe == nullptr) return false;
  CObjetDINO::s_eSauveDumpDebogage(cl, pclEnveloppe);
  pclEnveloppe->vRelease();
  return true;
}

// The sub-elements of an accessor: a section per sub-element, the
// component objects counted.
class CDumpSousElement final : public IObjetSousElement::IVisiteurSousElement {
 public:
  explicit CDumpSousElement(CDumpBuffer& cl) : m_cl(cl) {}
  unsigned int veVisite(const wchar_t* pszNom, IObjetBase* piElement) override {
    const unsigned int nDebut = m_cl.nDebutSection();
    m_cl.SetString(pszNom != nullptr ? pszNom : L"");
    if (bSauveElementComposante(m_cl, piElement)) ++m_nNombre;
    m_cl.FinSectionValeur(nDebut);
    return 0;
  }
  u32 nGetNombre() const noexcept { return m_nNombre; }

 private:
  CDumpBuffer& m_cl;
  u32 m_nNombre = 0;
};

}  // namespace

void CClasseDINOExec::SauveDumpDebogageMembre(CDumpBuffer& cl, CObjetDINO& clObjet) {
  ConstruitDescription();
  CVM* pclVM = cl.pclGetVM();
  CXError* pclErreur = &cl.clGetErreur();
  const std::size_t nProprietes = m_pstClasse != nullptr ? m_tabPropriete[0].size() : 0;
  const std::size_t nAccesseurs = m_pstClasse != nullptr ? m_tabAccesseur[0].size() : 0;
  cl << static_cast<u32>(nProprietes);
  for (std::size_t i = 0; i < nProprietes; ++i) {
    const STElementDINO* pcl = __pclMembreSerialise(false, i, CSerialise::FORMAT_BINAIRE);
    if (pcl == nullptr) continue;
    CSLevel clNiveau;
    CAny clValeur;
    // A property that cannot be read writes nothing.
    if (clObjet.vbEmpilePropriete(*pcl, &clNiveau, pclVM, pclErreur) &&
        clNiveau.bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur)) {
      const unsigned int nDebut = cl.nDebutSection();
      cl << static_cast<u32>(pcl->nIndice);
      cl.SauveCAny(clValeur);
      cl.FinSectionValeur(nDebut);
    }
    clNiveau.Purge(pclVM);
  }
  cl.SectionValeurVide();
  cl << static_cast<u32>(nAccesseurs);
  for (std::size_t i = 0; i < nAccesseurs; ++i) {
    const STElementDINO* pcl = __pclMembreSerialise(true, i, CSerialise::FORMAT_BINAIRE);
    if (pcl == nullptr) continue;
    const bool bCollection = bAccesseurCollection(pcl->nGenre);
    if (!bCollection && pcl->nGenre != kGENRE_SOUS_ELEMENT) continue;
    IObjetBase* piAccesseur = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
    if (piAccesseur == nullptr) continue;
    const unsigned int nDebut = cl.nDebutSection();
    cl << static_cast<u32>(pcl->nIndice) << static_cast<u32>(pcl->nGenre);
    const unsigned long nCompte = cl.dwReserveNombreElement();
    u32 nNombre = 0;
    if (bCollection) {
      CManipObjetEnumerateurSimple clEnumerateur(piAccesseur);
      CCtxInfo clCtx(pclVM);
      clCtx.m_nOptions = kOPTION_PARCOURS;
      for (int e = clEnumerateur.bEnumerateur() ? clEnumerateur.veGetPremier(&clCtx, pclErreur)
                                               : CManipObjetEnumerateurSimple::kFIN;
           e == CManipObjetEnumerateurSimple::kELEMENT; e = clEnumerateur.veGetSuivant(&clCtx, pclErreur)) {
        IObjetBase* piElement = clEnumerateur.vpiGetCourant(&clCtx, pclErreur);
        if (piElement == nullptr) continue;
        if (bSauveElementComposante(cl, piElement)) ++nNombre;
        piElement->vRelease();
      }
    } else if (IObjetSousElement* piSous = piAccesseur->vpiGetIObjetSousElement()) {
      // (a view of the accessor object: no reference of its own)
      CDumpSousElement clVisiteur(cl);
      piSous->veParcourtSousElement(&clVisiteur);
      nNombre = clVisiteur.nGetNombre();
    }
    cl.SetNombreElement(nCompte, nNombre);
    cl.FinSectionValeur(nDebut);
    piAccesseur->vRelease();
  }
  cl.SectionValeurVide();
}

int CObjetDINO::s_eSauveDumpDebogage(CDumpBuffer& cl, CObjetDINO* pcl) {
  const unsigned int nDebut = cl.nDebutSection();
  CClasseDINOExec* pclClasse = pcl != nullptr ? pcl->vpclGetClasseDINO() : nullptr;
  if (pclClasse != nullptr && cl.bMarque(pcl)) {
    cl.SetString(pclClasse->vpszGetTypeIDComplet());
    const unsigned int nEntete = cl.nDebutSection();
    if (pclClasse->nGetComposante() == kCOMPOSANTE_QB && pclClasse->nGetClasse() == kCLASSE_ENREGISTREMENT) {
      const unsigned int nEnregistrement = cl.nDebutSection();
      int nNombre = 0;
      CTString sListe;
      CVM* pclVM = cl.pclGetVM();
      CExecContexteQB* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteQB() : nullptr;
      if (pclContexte == nullptr ||
          !pclContexte->bHListeRubriqueDebogueur(pcl, nNombre, sListe, &cl.clGetErreur())) {
        nNombre = 0;
        sListe.Set(L"");
      }
      cl.SetString(s_sTableSource(pcl->vpiGetObjetComposante()).pszGet());
      cl << static_cast<u32>(nNombre);
      cl.SetString(sListe.pszGet());
      cl.FinSectionValeur(nEnregistrement);
    }
    cl.FinSectionValeur(nEntete);
    pclClasse->SauveDumpDebogageMembre(cl, *pcl);
  }
  cl.FinSectionValeur(nDebut);
  return 0;
}

}  // namespace vj
