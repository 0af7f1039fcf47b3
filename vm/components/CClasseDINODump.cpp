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
#include "include/STKLFonction.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CDumpMembreDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {

namespace {

// Accessors whose elements are dumped: collections and keyed collections.
bool bAccesseurCollection(int nGenre) { return nGenre == 4 || nGenre == 8 || nGenre == 16 || nGenre == 17; }

// The call context of the walks.
constexpr unsigned int kOPTION_PARCOURS = 32;

}  // namespace

// Two passes in record order: serialised properties first, then serialised accessors. A false
// answer can leave earlier declarations in clDump, since nothing here takes them back.
bool CClasseDINOExec::bDumpMemoireMembre(CDumpMemoire& clDump, CObjetDINO& clObjet, const void* pEnregistrement,
                                         CVM* pclVM, CXError* pclErreur) {
  // Must come before the loops: they take their bounds straight from the language tables, which
  // are empty until the elements are built, so an unbuilt class would dump no member and still
  // answer true.
  ConstruitDescription();
  if (m_pstClasse == nullptr) return true;
  for (std::size_t i = 0; i < m_tabPropriete[0].size(); ++i) {
    const STElementDINO* pcl = pclGetProprieteSerialisee(static_cast<int>(i));
    // Null means the record is not marked serialisable, or its entry is absent or hidden. That is
    // a normal case and not a failure.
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
    // Runs after a failed read too, hence bOk is tested only afterwards. The block must already be
    // declared by now, because pbyGetValeur points into this level.
    clNiveau.Purge(pclVM);
    if (!bOk) return false;
  }
  for (std::size_t i = 0; i < m_tabAccesseur[0].size(); ++i) {
    const STElementDINO* pcl = pclGetAccesseurSerialise(static_cast<int>(i));
    if (pcl == nullptr) continue;
    IObjetBase* piAccesseur = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
    // An accessor that gives no object is passed over, and the result stays true.
    if (piAccesseur == nullptr) continue;
    if (!bAccesseurCollection(pcl->nGenre)) {
      // The reference is given back here because continue skips the release at the end of the loop
      // body.
      piAccesseur->vRelease();
      continue;
    }
    // Declared outside the inner block so that the result outlives the enumerator, which is
    // destroyed before the accessor it walks is released.
    bool bOk = true;
    {
      CManipObjetEnumerateurSimple clEnumerateur(piAccesseur);
      CCtxInfo clCtx(pclVM);
      clCtx.m_nOptions = kOPTION_PARCOURS;
      int nPosition = 0;
      // Without an enumerator the walk starts at kFIN, so the body never runs and the accessor
      // counts as dumped with no element.
      for (int e = clEnumerateur.bEnumerateur() ? clEnumerateur.veGetPremier(&clCtx, pclErreur)
                                               : CManipObjetEnumerateurSimple::kFIN;
           e == CManipObjetEnumerateurSimple::kELEMENT && bOk; e = clEnumerateur.veGetSuivant(&clCtx, pclErreur)) {
        IObjetBase* piElement = clEnumerateur.vpiGetCourant(&clCtx, pclErreur);
        if (piElement == nullptr) continue;
        IObjetComposante* piComposante = piElement->vpiGetIObjetComposante();
        // Elements that are not component objects are skipped before nPosition moves, so the names
        // stay consecutive: a component, a plain value and a component give "name[1]" and
        // "name[2]".
        if (piComposante == nullptr) {
          piElement->vRelease();
          continue;
        }
        auto* pclEnveloppe = dynamic_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(piComposante, 1));
        piComposante->vRelease();  // the wrapper holds its own
        // Unlike an element without a component face, a component that cannot be wrapped fails the
        // dump. The break leaves only the enumeration, and the accessor is still released below.
        if (pclEnveloppe == nullptr) {
          piElement->vRelease();
          bOk = false;
          break;
        }
        ++nPosition;
        const std::wstring sNom = pcl->sNom + L"[" + std::to_wstring(nPosition) + L"]";
        void* pElement = nullptr;
        bOk = pclEnveloppe->vbDumpMemoire(sNom.c_str(), clDump, pElement, pclVM, pclErreur);
        // pElement is filled by vbDumpMemoire through its reference parameter, so the link from
        // the owner's block is declared only after a successful dump.
        if (bOk) clDump.DeclareUtilisation(pEnregistrement, pElement, 0);
        pclEnveloppe->vRelease();
        piElement->vRelease();
      }
    }
    // Released before bOk is tested, so that the failing path gives the reference back as well.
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

}  // namespace

// ---- The member visitor of the debugger dump ----------------------------------------------------------------

bool CDumpMembreDINO::s_bSauveElementComposante(CDumpBuffer& cl, IObjetBase* piElement) {
  // False means nothing was written for the element. The caller keeps its reference on piElement
  // in every case, and uses the answer to decide whether to count the element.
  IObjetComposante* piComposante = piElement != nullptr ? piElement->vpiGetIObjetComposante() : nullptr;
  if (piComposante == nullptr) return false;
  auto* pclEnveloppe = dynamic_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(piComposante, 1));
  piComposante->vRelease();  // the wrapper holds its own
  if (pclEnveloppe == nullptr) return false;
  // This is where the dump recurses: the nested object goes through the same section layout and
  // member walk, into the same buffer.
  CObjetDINO::s_eSauveDumpDebogage(cl, pclEnveloppe);
  pclEnveloppe->vRelease();
  return true;
}

// Each visit writes a section holding the name, even for a null element, but only a saved object
// raises m_nNombre. Three visits with one null element give three sections and a count of 2.
unsigned int CDumpMembreDINO::CDumpSousElement::veVisite(const wchar_t* pszNom, IObjetBase* piElement) {
  const unsigned int nDebut = m_clBuffer.nDebutSection();
  m_clBuffer.SetString(pszNom != nullptr ? pszNom : L"");
  if (s_bSauveElementComposante(m_clBuffer, piElement)) ++m_nNombre;
  m_clBuffer.FinSectionValeur(nDebut);
  return 0;
}

bool CDumpMembreDINO::vbSerialisationProprieteDINO(CClasseDINOExec*, const STKLOPropriete* pst) {
  return pst != nullptr && (pst->nOptions & STKLOPropriete::kSERIALISE) != 0;
}

bool CDumpMembreDINO::vbSerialisationAccesseurDINO(CClasseDINOExec*, const STKLOAccesseur* pst) {
  return pst != nullptr && (pst->nOptions & STKLOAccesseur::kSERIALISE) != 0;
}

bool CDumpMembreDINO::vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*&, int) {
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  // This is the number of property records, not of sections that follow. With 10 records of which
  // 3 are serialised, 10 is written, then at most 3 sections, each starting with its record index.
  m_clBuffer << static_cast<u32>(pst != nullptr && pst->ptabPropriete != nullptr ? pst->nNbPropriete : 0);
  return true;
}

// The value is read completely before the section is opened, so a failed read leaves no partial
// section. The answer is true even then, as false would stop the whole walk.
bool CDumpMembreDINO::vbSerialiseProprieteDINO(CClasseDINOExec* pclClasse, int nPropriete, CObjetDINO* pclObjet) {
  const STElementDINO* pcl = pclClasse->pclGetProprieteSerialisee(nPropriete);
  if (pcl == nullptr || pclObjet == nullptr) return true;
  CVM* pclVM = m_clBuffer.pclGetVM();
  CXError* pclErreur = &m_clBuffer.clGetErreur();
  CSLevel clNiveau;
  CAny clValeur;
  // A property that cannot be read writes nothing.
  if (pclObjet->vbEmpilePropriete(*pcl, &clNiveau, pclVM, pclErreur) &&
      clNiveau.bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur)) {
    const unsigned int nDebut = m_clBuffer.nDebutSection();
    m_clBuffer << static_cast<u32>(nPropriete);
    m_clBuffer.SauveCAny(clValeur);
    m_clBuffer.FinSectionValeur(nDebut);
  }
  clNiveau.Purge(pclVM);
  return true;
}

void CDumpMembreDINO::vApresSerialiseMembreDINO(CClasseDINOExec* pclClasse) {
  // The empty section closes the property list, whose length the record count written earlier does
  // not give. The number of accessor records comes next.
  m_clBuffer.SectionValeurVide();
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  m_clBuffer << static_cast<u32>(pst != nullptr && pst->ptabAccesseur != nullptr ? pst->nNbAccesseur : 0);
}

bool CDumpMembreDINO::vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) {
  const STElementDINO* pcl = pclClasse->pclGetAccesseurSerialise(nAccesseur);
  if (pcl == nullptr || pclObjet == nullptr) return true;
  const bool bCollection = bAccesseurCollection(pcl->nGenre);
  // Kinds 4, 8, 16 and 17 are enumerated and kind 6 is visited; other kinds write nothing.
  if (!bCollection && pcl->nGenre != kGENRE_SOUS_ELEMENT) return true;
  CVM* pclVM = m_clBuffer.pclGetVM();
  CXError* pclErreur = &m_clBuffer.clGetErreur();
  IObjetBase* piAccesseur = pclObjet->vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
  if (piAccesseur == nullptr) return true;
  CDumpBuffer& cl = m_clBuffer;
  const unsigned int nDebut = cl.nDebutSection();
  cl << static_cast<u32>(pcl->nIndice) << static_cast<u32>(pcl->nGenre);
  // The number of saved elements is known only after the walk, so its place is reserved ahead of
  // them and filled in by SetNombreElement.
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
      if (s_bSauveElementComposante(cl, piElement)) ++nNombre;
      piElement->vRelease();
    }
  } else if (IObjetSousElement* piSous = piAccesseur->vpiGetIObjetSousElement()) {
    CDumpSousElement clVisiteur(cl);
    // The visitor writes to the same buffer, so the sub-elements land inside this accessor's
    // section, after the reserved count.
    piSous->veParcourtSousElement(&clVisiteur);
    nNombre = clVisiteur.nGetNombre();
    piSous->vRelease();
  }
  // Also reached when nothing was enumerated or visited; the count is then 0.
  cl.SetNombreElement(nCompte, nNombre);
  cl.FinSectionValeur(nDebut);
  piAccesseur->vRelease();
  return true;
}

void CDumpMembreDINO::vApresSerialiseClasseDINO(CClasseDINOExec*, CSerialiseClasse*, int) {
  m_clBuffer.SectionValeurVide();
}

// Layout: an outer section holding the type identifier, a header section, then the members. A null
// object, one without a class, or one for which bMarque answers false gives an empty outer
// section, so the recursion goes no deeper there.
int CObjetDINO::s_eSauveDumpDebogage(CDumpBuffer& cl, CObjetDINO* pcl) {
  const unsigned int nDebut = cl.nDebutSection();
  CClasseDINOExec* pclClasse = pcl != nullptr ? pcl->vpclGetClasseDINO() : nullptr;
  if (pclClasse != nullptr && cl.bMarque(pcl)) {
    cl.SetString(pclClasse->vpszGetTypeIDComplet());
    // Opened for every class, so the members always come after a header section; it stays empty
    // except for the engine's record class.
    const unsigned int nEntete = cl.nDebutSection();
    if (pclClasse->nGetComposante() == kCOMPOSANTE_QB && pclClasse->nGetClasse() == kCLASSE_ENREGISTREMENT) {
      const unsigned int nEnregistrement = cl.nDebutSection();
      // Without the machine's database context the record says nothing:
      // an empty table name, no item, an empty list.
      int nNombre = 0;
      CTString sListe;
      CXYString<wchar_t> sTable;
      CVM* pclVM = cl.pclGetVM();
      CExecContexteQB* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteQB() : nullptr;
      if (pclContexte != nullptr) {
        sTable = s_sTableSource(pcl->vpiGetObjetComposante());
        // On failure both outputs are reset, so a partly filled list is never paired with a count;
        // the table name already obtained is kept.
        if (!pclContexte->bHListeRubriqueDebogueur(pcl, nNombre, sListe, &cl.clGetErreur())) {
          nNombre = 0;
          sListe.Set(L"");
        }
      }
      cl.SetString(sTable.pszGet() != nullptr ? sTable.pszGet() : L"");
      cl << static_cast<u32>(nNombre);
      cl.SetString(sListe.pszGet());
      cl.FinSectionValeur(nEnregistrement);
    }
    cl.FinSectionValeur(nEntete);
    CDumpMembreDINO clVisiteur(cl);
    pclClasse->bFonctionSerialise(&clVisiteur, pcl, 0);
  }
  cl.FinSectionValeur(nDebut);
  return 0;
}

}  // namespace vj
