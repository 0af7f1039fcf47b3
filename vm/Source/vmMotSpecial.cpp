// The special keywords: objects of the running code's context named by a
// keyword (MySelf, MyWindow, MyReport, ...), and the language object of an
// interface object (a window or report object, a chart element).
//
//   kind  keyword                       error when absent
//   0     MySelf                        1008
//   1     MyWindow                      1010
//   2     MyReport                      1055
//   3     MySource                      the database context's
//   4     MyParent                      1165
//   5     MyPage                        1106 (always)
//   6     MyPopupControl                1120
//   7     MyFile                        the database context's
//   8     MyChildWindow                 1011
//   9, 10 My{Left,Right}SlidingWindow   1012
//   11    MyGUIElement                  1015
//   12    MyInternalWindow              1031
// Kinds from 13 on are code newer than the machine. Code that runs without
// a user interface gets 2942 (message 8211) for the window keywords and
// MyPage.
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeGRF.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {

constexpr int kGENRE_FENETRE_INTERNE = 31;
constexpr int kLIEU_MOT_SPECIAL = 23;  // a keyword kind newer than the machine
constexpr int kCHAMP_INACCESSIBLE = 2;

// A null error is accepted; the caller then learns of the failure only from the null result.
void Erreur(CXError* pclErreur, unsigned int nErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
}

}  // namespace

// Each kind has two rows, the French spelling then the English one, which makes 26 rows for kinds
// 0 to 12. The number in a row is the one __piGetSpecial switches on, so a kind added here needs
// its case there.
const CVM::STMotSpecial CVM::gstTabMotSpecial[2 * kNB_MOT_SPECIAL] = {
    {0, L"MoiMême"},
    {0, L"MySelf"},
    {1, L"MaFenêtre"},
    {1, L"MyWindow"},
    {2, L"MonEtat"},
    {2, L"MyReport"},
    {3, L"MaSource"},
    {3, L"MySource"},
    {4, L"MonParent"},
    {4, L"MyParent"},
    {5, L"MaPage"},
    {5, L"MyPage"},
    {6, L"MonChampPopup"},
    {6, L"MyPopupControl"},
    {7, L"MonFichier"},
    {7, L"MyFile"},
    {8, L"MaFenêtreFille"},
    {8, L"MyChildWindow"},
    {9, L"MaFenêtreCoulissanteGauche"},
    {9, L"MyLeftSlidingWindow"},
    {10, L"MaFenêtreCoulissanteDroite"},
    {10, L"MyRightSlidingWindow"},
    {11, L"MonElémentIHM"},
    {11, L"MyGUIElement"},
    {12, L"MaFenêtreInterne"},
    {12, L"MyInternalWindow"},
};

bool CVM::__bAvecIHM() const { return __bAutoriseIHM(); }

CGeneriqueObjet* CVM::pclCreeObjetGeneriqueFromObjetAPCode(IObjetAPCode* piObjet, CXError* pclErreur) {
  // A null object gives null without an error, so the callers report the absence themselves, each
  // with its own code, before coming here.
  if (piObjet == nullptr) return nullptr;
  // For MySelf, MyReport, MyParent and MyGUIElement this is the only test of the user interface;
  // the window keywords make it earlier, before they search.
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(pclErreur, kCHAMP_INACCESSIBLE, nullptr);
    return nullptr;
  }
  if (piObjet->veGetFamille() == IObjetAPCode::FAMILLE_GRAPHE) return s_piCreateVariableFromObjetAPCodeGRF(piObjet);
  return s_pclCreeObjetIHMFromObjetAPCode(piObjet);
}

CGeneriqueObjet* CVM::s_pclCreeObjetIHMFromObjetAPCode(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  const IObjetAPCode::EFamilleObjAPCode e = piObjet->veGetFamille();
  // An object of another family gives null and no error is set here.
  if (e != IObjetAPCode::FAMILLE_FENETRE && e != IObjetAPCode::FAMILLE_ETAT) return nullptr;
  // CAccesObjetIHM takes over a reference without adding one, so it is taken here. The caller's
  // own reference is untouched and remains the caller's to release.
  piObjet->vAddRef();
  return CAccesObjetIHM::s_pclCreeObjetSansAddRef(piObjet);
}

CGeneriqueObjet* CVM::s_piCreateVariableFromObjetAPCodeGRF(IObjetAPCode* piObjet) {
  IObjetAPCodeGRF* piGraphe = piObjet != nullptr ? piObjet->vpiGetObjetGRF() : nullptr;
  return piGraphe != nullptr ? new CElementGRF(piGraphe, CElementGRF::kSERIE_GRAPHE, true) : nullptr;
}

CGeneriqueObjet* CVM::__piGetSpecial(int nMot) {
  switch (nMot) {
    case 0: return __piGetMoiMeme();
    case 1: return __pclGetMaFenetre(&m_clErreur);
    case 2: return __piGetMonEtat();
    case 3: return __piGetMaSource();
    case 4: return __piGetMonParent();
    case 5: return __piGetMaPage(&m_clErreur);
    case 6: return __piGetMonChampPopup(&m_clErreur);
    case 7: return __piGetMonFichier();
    case 8: return __pclGetMaFenetreFille();
    case 9: return __pclGetMaFenetreCoulissante(0);
    case 10: return __pclGetMaFenetreCoulissante(1);
    case 11: return __piGetMonElement();
    case 12: return __pclGetMaFenetreInterne(&m_clErreur);
    default: {
      // The error carries the version of the running treatment's code, or 0 when no code runs.
      const CCodeTraitement* pclTraitement = m_pclCodeExec != nullptr ? m_pclCodeExec->m_pclTraitement : nullptr;
      CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                       pclTraitement != nullptr ? static_cast<int>(pclTraitement->nGetVersionCode()) : 0,
                                       kLIEU_MOT_SPECIAL);
      return nullptr;
    }
  }
}

CGeneriqueObjet* CVM::__piGetMoiMeme() {
  if (m_piObjetAPCode == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_MOIMEME);
    return nullptr;
  }
  return pclCreeObjetGeneriqueFromObjetAPCode(m_piObjetAPCode, &m_clErreur);
}

// The result carries a reference that the caller must release. The search goes from near to far:
// this machine, its parent, then the machine that called it; each of these repeats the whole
// search on its own side.
IObjetAPCode* CVM::__piChercheFenetreCode(bool bInterne) {
  // 2. The machine's window.
  if (m_pclFenetre != nullptr) {
    m_pclFenetre->vAddRef();
    return m_pclFenetre;
  }
  // Reached only when the machine has no window of its own, so that window comes before the
  // internal one even when bInterne is set.
  if (bInterne && m_piObjetAPCode != nullptr && m_piObjetAPCode->vnGetTypeChamp() == kGENRE_FENETRE_INTERNE) {
    m_piObjetAPCode->vAddRef();
    return m_piObjetAPCode;
  }
  // 3. An object runs: its machine's parent.
  if (m_piObjetAPCode != nullptr && m_pclVMParent != nullptr) {
    // A parent that finds nothing does not end the search: the calling machine is still tried.
    if (IObjetAPCode* pi = m_pclVMParent->__piChercheFenetreCode(bInterne)) return pi;
  }
  // 4. The calling machine, once: a cycle of machines is cut here.
  if (m_pclVMAppelante != nullptr && m_bRechercheFenetreAppelante == 0) {
    // Say A and B each have the other as caller and neither has a window: A raises its flag and
    // asks B, B raises its own and asks A, whose raised flag makes it answer null. Both flags fall
    // on the way back, so the next search starts afresh.
    m_bRechercheFenetreAppelante = 1;
    IObjetAPCode* pi = m_pclVMAppelante->__piChercheFenetreCode(bInterne);
    m_bRechercheFenetreAppelante = 0;
    return pi;
  }
  return nullptr;
}

CGeneriqueObjet* CVM::__pclGetMaFenetre(CXError* pclErreur) {
  // Tested before the search, so that code without a user interface gets the inaccessible error
  // and not the one for a missing window.
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(pclErreur, kCHAMP_INACCESSIBLE, nullptr);
    return nullptr;
  }
  IObjetAPCode* pi = __piChercheFenetreCode(false);
  if (pi == nullptr) {
    Erreur(pclErreur, ERR_VM_SANS_FENETRE);
    return nullptr;
  }
  CGeneriqueObjet* pcl = pclCreeObjetGeneriqueFromObjetAPCode(pi, pclErreur);
  // Gives back the search's reference, whether or not the object could be made.
  pi->vRelease();
  return pcl;
}

CGeneriqueObjet* CVM::__pclGetMaFenetreInterne(CXError* pclErreur) {
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(pclErreur, kCHAMP_INACCESSIBLE, nullptr);
    return nullptr;
  }
  // The same path as MyWindow, except that an internal window whose code is running is accepted,
  // on this machine or on one reached by the search.
  IObjetAPCode* pi = __piChercheFenetreCode(true);
  if (pi == nullptr) {
    Erreur(pclErreur, ERR_VM_SANS_FENETRE_INTERNE);
    return nullptr;
  }
  CGeneriqueObjet* pcl = pclCreeObjetGeneriqueFromObjetAPCode(pi, pclErreur);
  pi->vRelease();
  return pcl;
}

CGeneriqueObjet* CVM::__piGetMonEtat() {
  // The report is read straight from the machine, with no reference taken, so there is none to
  // release after the object is made.
  if (m_pclEtat == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_ETAT);
    return nullptr;
  }
  return pclCreeObjetGeneriqueFromObjetAPCode(m_pclEtat, &m_clErreur);
}

CGeneriqueObjet* CVM::__piGetMaSource() {
  // m_pclContexteQB is used only after this check has succeeded; keep the two together.
  if (!__bVerifieContexteQB(1)) return nullptr;
  return m_pclContexteQB->pclGetMaSource(this, &m_clErreur);
}

CGeneriqueObjet* CVM::__piGetMonFichier() {
  if (!__bVerifieContexteQB(1)) return nullptr;
  return m_pclContexteQB->pclGetMonFichier(&m_clErreur);
}

CGeneriqueObjet* CVM::__piGetMonParent() {
  if (m_piObjetAPCode == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_PARENT);
    return nullptr;
  }
  IObjetAPCode* piParent = m_piObjetAPCode->vpiGetParent();
  // An object without a parent answers with the machine's element. If that is missing too, the
  // error is the one of MyGUIElement, not ERR_VM_SANS_PARENT.
  if (piParent == nullptr) return __piGetMonElement();
  const int nGenre = piParent->vnGetTypeChamp();
  // Parents of types 40 and 43 are given as they are. Any other is passed over for its container:
  // with a parent of type 12, say, the keyword names what holds that parent.
  if (nGenre == 40 || nGenre == 43) return pclCreeObjetGeneriqueFromObjetAPCode(piParent, &m_clErreur);
  IObjetAPCode* piConteneur = piParent->vpiGetConteneur();
  if (piConteneur == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_PARENT);
    // The parent's type goes into the debug message because the user error is the same as when no
    // object runs at all.
    m_clErreur.AddDebugMessagePrintf(L"Champ : %d", nGenre);
    return nullptr;
  }
  CGeneriqueObjet* pcl = pclCreeObjetGeneriqueFromObjetAPCode(piConteneur, &m_clErreur);
  piConteneur->vRelease();
  return pcl;
}

CGeneriqueObjet* CVM::__piGetMaPage(CXError* pclErreur) {
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(pclErreur, kCHAMP_INACCESSIBLE, nullptr);
  } else {
    Erreur(pclErreur, ERR_VM_SANS_PAGE);
  }
  return nullptr;
}

CGeneriqueObjet* CVM::__piGetMonChampPopup(CXError* pclErreur) {
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(pclErreur, kCHAMP_INACCESSIBLE, nullptr);
    return nullptr;
  }
  // This is the search of MyWindow, so the popup may belong to the window of a parent or calling
  // machine.
  IObjetAPCode* piFenetre = __piChercheFenetreCode(false);
  if (piFenetre == nullptr) {
    Erreur(pclErreur, ERR_VM_SANS_FENETRE);
    return nullptr;
  }
  IObjetAPCode* piPopup = piFenetre->vpiGetChampPopup();
  // The window is needed only to reach the popup, so its reference is returned at once, before the
  // result is tested; no path below has to think of it.
  piFenetre->vRelease();
  if (piPopup == nullptr) {
    Erreur(pclErreur, ERR_VM_SANS_CHAMP_POPUP);
    return nullptr;
  }
  CGeneriqueObjet* pcl = pclCreeObjetGeneriqueFromObjetAPCode(piPopup, pclErreur);
  piPopup->vRelease();
  return pcl;
}

// The counterpart of __piGetMonChampPopup for callers that want the interface itself: the failures
// give null with no error set, and the popup's reference passes to the caller.
IObjetAPCode* CVM::vpiGetMonChampPopup() {
  if (!__bAvecIHM()) return nullptr;
  IObjetAPCode* piFenetre = __piChercheFenetreCode(false);
  if (piFenetre == nullptr) return nullptr;
  IObjetAPCode* piPopup = piFenetre->vpiGetChampPopup();
  piFenetre->vRelease();
  return piPopup;
}

CGeneriqueObjet* CVM::__pclGetMaFenetreFille() {
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, kCHAMP_INACCESSIBLE, nullptr);
    return nullptr;
  }
  if (m_piFenetreFille == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_FENETRE_FILLE);
    return nullptr;
  }
  return pclCreeObjetGeneriqueFromObjetAPCode(m_piFenetreFille, &m_clErreur);
}

void CVM::SetFenetreFille(IObjetAPCode* pi) {
  // Stored without a reference: the window must outlive its use here, or be replaced by a call
  // with null, after which MyChildWindow gives its error.
  m_piFenetreFille = pi;
  // The child window of the next call too.
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_FENETRE_FILLE, reinterpret_cast<std::uintptr_t>(pi));
}

CGeneriqueObjet* CVM::__pclGetMaFenetreCoulissante(int eCote) {
  if (!__bAvecIHM()) {
    ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, kCHAMP_INACCESSIBLE, nullptr);
    return nullptr;
  }
  // eCote is 0 for the left window and 1 for the right. Only this machine's own window is asked;
  // unlike MyWindow, the search does not go on to the parent or the caller.
  IObjetAPCode* pi = m_pclFenetre != nullptr ? m_pclFenetre->vpiGetFenetreCoulissante(eCote) : nullptr;
  if (pi == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_FENETRE_COULISSANTE);
    return nullptr;
  }
  CGeneriqueObjet* pcl = pclCreeObjetGeneriqueFromObjetAPCode(pi, &m_clErreur);
  pi->vRelease();
  return pcl;
}

CGeneriqueObjet* CVM::__piGetMonElement() {
  // Also the fallback of MyParent, so a change to this error or result shows there too.
  if (m_piObjetElement == nullptr) {
    Erreur(&m_clErreur, ERR_VM_SANS_ELEMENT_IHM);
    return nullptr;
  }
  return pclCreeObjetGeneriqueFromObjetAPCode(m_piObjetElement, &m_clErreur);
}

}  // namespace vj
