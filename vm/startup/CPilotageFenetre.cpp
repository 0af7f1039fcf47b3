/*
 * Drives the machine's exception, error and assertion windows from opening to result code. An
 * opener fills a pilot with its error or texts, and the derived bOuvreModal pushes positional
 * parameters and hands over to the base one, which installs the key callback and blocks until the
 * window closes. Meanwhile events come back through __s_TraiteVJTouche to the pilot's
 * vTraiteVJTouche, which fills fields, copies text, writes dumps or calls _Ferme with a code.
 * Fields are looked up by name at each access, so reading and writing them works only while the
 * window is displayed. The machine kept in m_pclVM by the base opening serves the later component
 * calls, dumps and incidents.
 */
#include "vm/startup/CPilotageFenetre.h"

#include <cstring>
#include <cwchar>

#include "include/IInterfaceObjetIHM.h"
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/startup/CAssistanceErreur.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/utilities/PasserelleObjet.h"

namespace vj {

namespace {

constexpr unsigned int kMSG_MODE_TEST = 6459;
constexpr int kCOMPOSANTE_ETAT = 21;         // the report component
constexpr int kFONCTION_TABLE_AJOUTE = 20;   // of the user-interface component
constexpr int kFONCTION_LISTE_AJOUTE = 8;
constexpr int kFONCTION_OUVRE_ETAT = 20;     // of the report component
constexpr int kPREMIERE_SYNTAXE = 0;
constexpr int kPROPRIETE_ETAT_CHAMP = 22;    // a control's state
constexpr int kETAT_CHAMP_GRISE = 4;
constexpr int kPROPRIETE_VALEUR = 1;  // the value of a window control
constexpr wchar_t kSEPARATEUR[] = L"\r\n";

// A Unicode string value.
CAny AnyTexte(const wchar_t* psz) {
  CXYString<wchar_t> s;
  s.nAffecteConversion(psz != nullptr ? psz : L"", -1);
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(&s);
  cl.SetFlags(0);
  return cl;
}

// Fetched again at each use and null when there is no main machine, so callers test the result
// before calling through it.
IInterfaceObjetIHM* piIHM() { return gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr; }

// Keeps the first line of a message as its short form: "Erreur 12\r\nDetail" gives "Erreur 12",
// and a text without the separator comes back whole. The text must not be null, because wcsstr
// reads it at once.
std::wstring sAvantSeparateur(const wchar_t* psz) {
  const wchar_t* p = std::wcsstr(psz, kSEPARATEUR);
  return p != nullptr ? std::wstring(psz, static_cast<std::size_t>(p - psz)) : std::wstring(psz);
}

}  // namespace

CPilotageFenetreErreur* CPilotageFenetreErreur::ms_pclFenetreErreur = nullptr;

// ---- Base --------------------------------------------------------------------

void CPilotageFenetreBase::SetNomFenetre(const wchar_t* pszNomFR, const wchar_t* pszNomUK) {
  m_strNomFR.Set(pszNomFR);
  m_strNomUK.Set(pszNomUK);
}

// The return value tells only whether the component opened and closed the window without error.
// The user's choice is in m_nResultat, written by a key handler during the call, so an opener
// needs both.
bool CPilotageFenetreBase::bOuvreModal(CVM* pclVM) {
  // 1.
  m_pclVM = pclVM;
  IInterfaceObjetIHM* pi = piIHM();
  if (gpclMainVM == nullptr || pi == nullptr) return false;
  // 2.
  CMainVM::STCallbackTouche stAvant;
  // The callback must be in place before the window opens, since "Creation" arrives during the
  // opening call. stAvant carries the earlier state over to ApresPilotage.
  gpclMainVM->AvantPilotage({&CPilotageFenetreBase::__s_TraiteVJTouche, 0, this}, &stAvant);
  // 3.
  STOuvreFenetreInterne st;
  st.pszNomFR = m_strNomFR.pszGet();
  st.pszNomUK = m_strNomUK.pszGet();
  st.pstModule = &gstMyModuleInfo0;
  // The structure points into the pilot's own strings and vector. Pushing a parameter while the
  // window is open could reallocate the vector and leave this pointer dangling.
  st.pParametres = m_tabParametres.empty() ? nullptr : m_tabParametres.data();
  st.nNbParametre = static_cast<int>(m_tabParametres.size());
  _CXErrorModule0 clLocal;
  // Without a machine the error goes to a local object and is lost on return; only the false
  // result remains.
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : &clLocal;
  const int n = pi->vnOuvreFenetreInterne(st, pclErreur);
  // 4.
  gpclMainVM->ApresPilotage(stAvant);
  return n == 0;
}

// Turns the plain callback into a virtual call. A null key becomes an empty text here because the
// handlers pass the key straight to wcscmp, and an empty text matches none of their keys.
void CPilotageFenetreBase::__s_TraiteVJTouche(void* pContexte, const wchar_t* pszTouche) {
  if (pContexte == nullptr) return;
  static_cast<CPilotageFenetreBase*>(pContexte)->vTraiteVJTouche(pszTouche != nullptr ? pszTouche : L"");
}

void CPilotageFenetreBase::_EmpileTitre() {
  CTString strNom;
  if (gpclMainVM != nullptr) gpclMainVM->RemplitNomEXE(strNom);
  _EmpileTexte(strNom.pszGet());
}

void CPilotageFenetreBase::_EmpileEntier(int n) {
  CAny cl;
  cl.__SetType(8);
  const i32 n32 = n;
  cl.pclGetKind()->SetValue(&n32);
  cl.SetFlags(0);
  m_tabParametres.push_back(cl);
}

void CPilotageFenetreBase::_EmpileTexte(const wchar_t* psz) {
  CAny cl = AnyTexte(psz);
  // A null text and an empty one give the same parameter, a string value marked null, rather than
  // an empty string.
  if (psz == nullptr || psz[0] == L'\0') cl.SetNull(true);
  m_tabParametres.push_back(cl);
}

IObjetAPCode* CPilotageFenetreBase::_piGetFenetre() {
  IInterfaceObjetIHM* pi = piIHM();
  return pi != nullptr ? pi->vpiGetFenetreInterne() : nullptr;
}

void CPilotageFenetreBase::_Ferme(int nCode) {
  // Recorded before the close request, so the code is already in place however quickly the window
  // goes away.
  m_nResultat = nCode;
  if (IInterfaceObjetIHM* pi = piIHM()) pi->vFermeFenetreInterne();
}

// Returns one of the two pointers received, not a copy, so the result lives as long as the
// caller's argument. The reference obtained on the field serves only to prove that it exists and
// is given back at once.
const wchar_t* CPilotageFenetreBase::__pszChampExiste(const wchar_t* pszFR, const wchar_t* pszUK) {
  IObjetAPCode* piFenetre = _piGetFenetre();
  if (piFenetre == nullptr) return nullptr;
  for (const wchar_t* psz : {pszFR, pszUK}) {
    if (psz == nullptr) continue;
    if (IObjetAPCode* piChamp = piFenetre->vpiGetFils(psz, IObjetAPCode::kCHERCHE_NOM)) {
      piChamp->vRelease();
      return psz;
    }
  }
  return nullptr;
}

// The field's control (by the name the window has) handed to the
// operation with the user-interface component and the control's handle;
// false when the window, the component or the field is missing.
template <typename F>
bool CPilotageFenetreBase::__bSurChamp(const wchar_t* pszFR, const wchar_t* pszUK, F&& fnOperation) {
  IObjetAPCode* piFenetre = _piGetFenetre();
  IInterfaceObjetIHM* pi = piIHM();
  const wchar_t* psz = __pszChampExiste(pszFR, pszUK);
  if (piFenetre == nullptr || pi == nullptr || psz == nullptr) return false;
  IObjetAPCode* piChamp = piFenetre->vpiGetFils(psz, IObjetAPCode::kCHERCHE_NOM);
  if (piChamp == nullptr) return false;
  bool b = false;
  // The handle is used only inside the operation, while the references on the control and on its
  // object are both held. They are released afterwards, the object's first, whatever the operation
  // returns.
  if (IObjetAPCodeOBJ* piOBJ = piChamp->vpiGetObjetOBJ()) {
    b = fnOperation(pi, piOBJ->vpGetHandle());
    piOBJ->vRelease();
  }
  piChamp->vRelease();
  return b;
}

bool CPilotageFenetreBase::__bLitChamp(const wchar_t* pszFR, const wchar_t* pszUK, CAny& clValeur) {
  return __bSurChamp(pszFR, pszUK, [&](IInterfaceObjetIHM* pi, void* hChamp) {
    return pi->vbGetProprieteChamp(hChamp, kPROPRIETE_VALEUR, clValeur);
  });
}

// An unreadable field and a field holding 0 look the same to the caller. The handlers rely on this
// for the restart box: when it cannot be read it counts as not ticked.
int CPilotageFenetreBase::_nLitChamp(const wchar_t* pszFR, const wchar_t* pszUK) {
  CAny cl;
  int n = 0;
  if (!__bLitChamp(pszFR, pszUK, cl) || cl.nGetINT(&n) != 0) return 0;
  return n;
}

std::wstring CPilotageFenetreBase::_pszLitChamp(const wchar_t* pszFR, const wchar_t* pszUK) {
  CAny cl;
  CXYString<wchar_t> s;
  // A conversion result of 100 or more counts as a failure and gives an empty text, like a missing
  // field.
  if (!__bLitChamp(pszFR, pszUK, cl) || cl.__nFillString(&s, nullptr) >= 100) return std::wstring();
  return s.pszGet();
}

bool CPilotageFenetreBase::_bEcritChamp(const wchar_t* pszFR, const wchar_t* pszUK, const wchar_t* pszTexte) {
  return __bSurChamp(pszFR, pszUK, [&](IInterfaceObjetIHM* pi, void* hChamp) {
    return pi->vbSetProprieteChamp(hChamp, kPROPRIETE_VALEUR, AnyTexte(pszTexte));
  });
}

bool CPilotageFenetreBase::_bAppelleFonction(int nComposante, int nFonction,
                                             std::initializer_list<const wchar_t*> tabTexte) {
  CVM* pclVM = m_pclVM;
  if (pclVM == nullptr) return false;
  // The stack height is noted before anything is pushed so that the unwinding below brings it back
  // on success and on failure alike. For two texts, the result slot and two strings go on the
  // stack, and the argument count passed is 2, without the slot.
  const int nAvant = pclVM->nGetNbNiveaux();
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  bool b = true;
  // After a failed push, b stays false: the remaining texts are not pushed and the function is not
  // called, but the stack is still unwound.
  for (const wchar_t* psz : tabTexte) b = b && pclVM->__bPushStr(psz != nullptr ? psz : L"");
  b = b && pclVM->bAppelleFonctionComposante(nComposante, nFonction, kPREMIERE_SYNTAXE,
                                             static_cast<int>(tabTexte.size()), 0, nullptr);
  pclVM->DepileVersNiveau(nAvant);
  return b;
}

bool CPilotageFenetreBase::_TableAjoute(const wchar_t* pszFR, const wchar_t* pszUK, const wchar_t* pszTexte) {
  const wchar_t* psz = __pszChampExiste(pszFR, pszUK);
  // When the window has neither name the call is still made with the French one, so success or
  // failure is then decided by the component. The same holds for _ListeAjoute.
  return _bAppelleFonction(kCOMPOSANTE_IHM, kFONCTION_TABLE_AJOUTE, {psz != nullptr ? psz : pszFR, pszTexte});
}

bool CPilotageFenetreBase::_ListeAjoute(const wchar_t* pszFR, const wchar_t* pszUK, const wchar_t* pszTexte) {
  const wchar_t* psz = __pszChampExiste(pszFR, pszUK);
  return _bAppelleFonction(kCOMPOSANTE_IHM, kFONCTION_LISTE_AJOUTE, {psz != nullptr ? psz : pszFR, pszTexte});
}

bool CPilotageFenetreBase::_bChampGrise(const wchar_t* pszFR, const wchar_t* pszUK) {
  return __bSurChamp(pszFR, pszUK, [](IInterfaceObjetIHM* pi, void* hChamp) {
    CAny cl;
    cl.__SetType(8);
    const i32 n = kETAT_CHAMP_GRISE;
    cl.pclGetKind()->SetValue(&n);
    cl.SetFlags(0);
    return pi->vbSetProprieteChamp(hChamp, kPROPRIETE_ETAT_CHAMP, cl);
  });
}

namespace {
// While a dump is written the thread's exception state designates the
// machine the window was opened on (the failing code), then no longer.
class CMachineDump {
 public:
  explicit CMachineDump(CVM* pclVM) : m_pclThread(pclVM != nullptr ? pclVM->pclGetThread() : nullptr) {
    if (m_pclThread == nullptr) return;
    m_pclAvant = m_pclThread->m_pclVMDump;
    // The previous machine is saved first and put back by the destructor, so a dump taken inside
    // another leaves the outer one's machine in place.
    m_pclThread->m_pclVMDump = pclVM;
  }
  ~CMachineDump() {
    if (m_pclThread != nullptr) m_pclThread->m_pclVMDump = m_pclAvant;
  }
  CMachineDump(const CMachineDump&) = delete;
  CMachineDump& operator=(const CMachineDump&) = delete;

 private:
  CThread* m_pclThread;
  CVM* m_pclAvant = nullptr;
};
}  // namespace

bool CPilotageFenetreBase::_SauveDumpDebogage(CKLBIN& clBuffer, CDebogageErreur* pclDebogage) {
  if (gpclMainVM == nullptr) return false;
  // A named local is needed: it lives until the save has returned. An unnamed temporary would be
  // destroyed at the end of this line, before the dump is taken.
  CMachineDump clMachine(m_pclVM);
  return gpclMainVM->bSauveDumpDebogageBuffer(clBuffer, m_pclVM, 0, pclDebogage);
}

bool CPilotageFenetreBase::_SauveDumpDebogage(const wchar_t* pszFichier, CDebogageErreur* pclDebogage) {
  if (gpclMainVM == nullptr) return false;
  CMachineDump clMachine(m_pclVM);
  return gpclMainVM->bSauveDumpDebogageFichier(pszFichier, pclDebogage, m_pclVM);
}

CPilotageFenetreBase::CDrapeauAffichage::CDrapeauAffichage(CVM* pclVM)
    : m_pclThread(pclVM != nullptr ? pclVM->pclGetThread() : nullptr) {
  if (m_pclThread == nullptr) return;
  // Saving the old value makes nested windows work: if an outer window has set the flag to true,
  // the inner one saves true and restores true, and only the outer destructor brings back the
  // initial value.
  m_bAvant = m_pclThread->m_bAffichageFenetre;
  m_pclThread->m_bAffichageFenetre = true;
}

CPilotageFenetreBase::CDrapeauAffichage::~CDrapeauAffichage() {
  if (m_pclThread != nullptr) m_pclThread->m_bAffichageFenetre = m_bAvant;
}

// "DumpDebogage=dump.bin" matches on its first 13 characters and yields "dump.bin". The path
// points into the key text, so it is valid only as long as the key is. A key with nothing after
// the sign still matches and gives an empty path; without a match the output is left untouched.
bool CPilotageFenetreBase::s_bToucheDump(const wchar_t* pszTouche, const wchar_t** ppszChemin) {
  for (const wchar_t* pszCle : {L"DumpDebogage=", L"DebuggingDump="}) {
    const std::size_t n = std::wcslen(pszCle);
    if (std::wcsncmp(pszTouche, pszCle, n) == 0) {
      *ppszChemin = pszTouche + n;
      return true;
    }
  }
  return false;
}

// The English name may be null, in which case only the French one is compared; the French name
// must be given.
bool CPilotageFenetreBase::s_bTouche(const wchar_t* pszTouche, const wchar_t* pszFR, const wchar_t* pszUK) {
  return std::wcscmp(pszTouche, pszFR) == 0 || (pszUK != nullptr && std::wcscmp(pszTouche, pszUK) == 0);
}

// ---- Exception window ------------------------------------------------------------

void CPilotageFenetreExceptionBase::_VersPressePapier() {
  // The detail is built by _RemplitChamp on the "Creation" key, so the clipboard receives what was
  // prepared at that moment.
  if (gpclMainVM != nullptr) gpclMainVM->VersPressePapier(m_strDetail.pszGet());
}

void CPilotageFenetreException::SetErreur(const CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  // The pilot works on its own copy, so the caller's error need not outlive this call, unlike the
  // pointer kept by the error window.
  m_clErreur.Copy(pclErreur);
  const void* p = nullptr;
  if (m_clErreur.bGetInfo(CXError::EIT_CORRIGE_ETAT, &p) && p != nullptr) {
    m_strEtatACorriger.Set(static_cast<const wchar_t*>(p));
  }
}

bool CPilotageFenetreException::bOuvreModal(CVM* pclVM, void* hParent, signed char bOption, signed char bContinue) {
  // 1.
  if (pclVM == nullptr || gpclMainVM == nullptr || gpclMainVM->bFenetrePilotee()) return false;
  CThread* pclThread = CThread::s_pclGetThreadCourant();
  if (pclThread == nullptr || !pclThread->bThreadPrincipal()) return false;
  // The order matters: the interface object is tested only after the initialisation call has had
  // its chance to provide it.
  if (!gpclMainVM->bInitOBJVolee() || piIHM() == nullptr) return false;
  // 2.
  CDrapeauAffichage clDrapeau(pclVM);
  // 3.
  IInterfaceObjetIHM* pi = piIHM();
  pi->vSetFenetreParente(hParent);
  pi->vNotifieAffichage(1);
  // 4.
  m_tabParametres.clear();
  _EmpileTitre();
  _EmpileEntier(m_strTexteProjet.bEstVide() ? 1 : 0);
  _EmpileEntier(gpclMainVM->bComposantMesIncidents(pclVM) ? 1 : 0);
  _EmpileEntier(bOption);
  _EmpileEntier(0);
  _EmpileEntier(m_strEtatACorriger.bEstVide() ? 0 : 1);
  _EmpileEntier(bContinue);
  // 5.
  const bool b = CPilotageFenetreBase::bOuvreModal(pclVM);
  pi->vNotifieAffichage(1);
  return b;
}

bool CPilotageFenetreException::__LanceTabulex() {
  if (m_strEtatACorriger.bEstVide()) return false;
  // Goes through m_pclVM, which is set by the base bOuvreModal; before the first opening the call
  // returns false.
  return _bAppelleFonction(kCOMPOSANTE_ETAT, kFONCTION_OUVRE_ETAT, {m_strEtatACorriger.pszGet()});
}

void CPilotageFenetreException::Ferme() {
  if (IInterfaceObjetIHM* pi = piIHM()) pi->vFermeFenetreInterne();
}

void CPilotageFenetreException::_RemplitChamp() {
  // 1.
  std::wstring sMessage;
  // A project text replaces the whole message, sub-errors included. Otherwise the main message is
  // followed by each sub-error's, separated by a blank line. The detail built below comes from the
  // error in both cases.
  if (!m_strTexteProjet.bEstVide()) {
    sMessage = m_strTexteProjet.pszGet();
  } else {
    CTString str;
    CAssistanceErreur::s_RemplitMessage(str, &m_clErreur);
    sMessage = str.pszGet();
    for (int i = 0; i < m_clErreur.nGetNbSubError(); ++i) {
      CTString strSous;
      CAssistanceErreur::s_RemplitMessage(strSous, m_clErreur.pclGetSubError(i));
      sMessage += L"\r\n\r\n";
      sMessage += strSous.pszGet();
    }
  }
  _bEcritChamp(L"MessageErreur", L"ErrorMessage", sMessage.c_str());
  // 2.
  m_strDetail.Set(L"");
  CAssistanceErreur::s_RemplitMessage(m_strDetail, &m_clErreur);
  CAssistanceErreur::s_CompleteMessage(m_strDetail, m_strTitre.pszGet(), &m_clErreur, nullptr, nullptr);
  _bEcritChamp(L"AfficheDetail", L"DisplayDetails", m_strDetail.pszGet());
  // 3.
  CTString strPile;
  // Without a stack to show, the field keeps the content the window gave it.
  if (CAssistanceErreur::s_bRemplitPile(strPile, &m_clErreur)) {
    _bEcritChamp(L"AffichePile", L"DisplayStack", strPile.pszGet());
  }
}

void CPilotageFenetreException::__AjouteIncident() {
  if (gpclMainVM == nullptr) return;
  const std::wstring sCourt = sAvantSeparateur(m_clErreur.pszGetUserMessage());
  CDebogageErreur* pclDebogage = new CDebogageErreur();
  CVM::s_RemplitException(pclDebogage, &m_clErreur, m_pclVM);
  CKLBIN clDump;
  _SauveDumpDebogage(clDump, pclDebogage);
  // The record is reference counted, hence Release and not delete. It can go at this point because
  // the dump has already been written into clDump, which is all the incident needs.
  pclDebogage->Release();
  gpclMainVM->bAjouteIncidentMesIncidents(m_pclVM, sCourt.c_str(), m_strDetail.pszGet(), clDump);
}

void CPilotageFenetreException::vTraiteVJTouche(const wchar_t* pszTouche) {
  // Done for every key, before it is even recognised, so the failing machine is barred from
  // running whatever the event turns out to be.
  if (m_pclVM != nullptr) m_pclVM->InterditExecution();
  const wchar_t* pszChemin = nullptr;
  if (std::wcscmp(pszTouche, L"Creation") == 0) {
    _RemplitChamp();
    if (gpclMainVM != nullptr && (gpclMainVM->m_nModeLancement & CMainVM::kMODE_TEST) != 0) {
      CTString str;
      if (DLLRES_bLoadString(&gstMyModuleInfo0, kMSG_MODE_TEST, &str)) {
        _bEcritChamp(L"LIB_TITRE", L"STC_TITLE", str.pszGet());
      }
    }
  } else if (s_bTouche(pszTouche, L"Deboguer", L"Debug")) {
    _Ferme(2);
  } else if (std::wcscmp(pszTouche, L"ESC") == 0) {
    // The box must be read before _Ferme is called, as the field can be found only while the
    // window exists; evaluating it as the argument guarantees that order.
    _Ferme(_nLitChamp(L"INT_RELANCER", L"CHK_RESTART") != 0 ? 1 : 0);
  } else if (s_bTouche(pszTouche, L"PressePapier", L"Clipboard")) {
    _VersPressePapier();
  } else if (s_bTouche(pszTouche, L"MesIncidents", L"MyIncidents")) {
    __AjouteIncident();
  } else if (s_bToucheDump(pszTouche, &pszChemin)) {
    CDebogageErreur* pclDebogage = new CDebogageErreur();
    CVM::s_RemplitException(pclDebogage, &m_clErreur, m_pclVM);
    _SauveDumpDebogage(pszChemin, pclDebogage);
    pclDebogage->Release();
  }
}

// ---- Error window ----------------------------------------------------------------

bool CPilotageFenetreErreur::bOuvreModal(CVM* pclVM, signed char bOption) {
  m_tabParametres.clear();
  _EmpileTitre();
  _EmpileEntier(m_nGenre);
  // The main machine is tested here because the base method, which refuses to open without one,
  // runs only after the parameters have been built.
  _EmpileEntier(gpclMainVM != nullptr && gpclMainVM->bComposantMesIncidents(pclVM) ? 1 : 0);
  _EmpileEntier(bOption);
  CDrapeauAffichage clDrapeau(pclVM);
  return CPilotageFenetreBase::bOuvreModal(pclVM);
}

// Result codes here: 0 to retry, 2 on "ESC", 3 to stop, 4 to stop with the restart box ticked, 5
// to debug. As 0 is also the starting value, a retry can be told from a window that did not open
// only by the return value of bOuvreModal. The error is read again at several keys, so it must
// outlive the display.
void CPilotageFenetreErreur::vTraiteVJTouche(const wchar_t* pszTouche) {
  const wchar_t* pszChemin = nullptr;
  if (std::wcscmp(pszTouche, L"Creation") == 0) {
    if (m_pclErreur == nullptr) return;
    std::wstring s = m_pclErreur->pszGetUserMessage();
    s += L"\r\n\r\n";
    s += m_pclErreur->pszGetSystemErrorMessage();
    s += L"\r\n";
    _bEcritChamp(L"MessageErreur", L"ErrorMessage", s.c_str());
  } else if (s_bTouche(pszTouche, L"Deboguer", L"Debug")) {
    _Ferme(5);
  } else if (s_bTouche(pszTouche, L"Reessayer", L"Retry")) {
    _Ferme(0);
  } else if (std::wcscmp(pszTouche, L"ESC") == 0) {
    _Ferme(2);
  } else if (s_bTouche(pszTouche, L"Arreter", L"Stop")) {
    _Ferme(_nLitChamp(L"INT_RELANCER", L"CHK_RESTART") != 0 ? 4 : 3);
  } else if (s_bTouche(pszTouche, L"PressePapier", L"Clipboard")) {
    if (m_pclErreur != nullptr && gpclMainVM != nullptr) {
      // The dump text is a temporary that lives to the end of this statement, so its pointer may
      // be passed on directly but not kept.
      gpclMainVM->VersPressePapier(m_pclErreur->StringDump(CXError::XEI_TOUT).pszGet());
    }
  } else if (s_bTouche(pszTouche, L"MesIncidents", L"MyIncidents") || s_bToucheDump(pszTouche, &pszChemin)) {
    if (m_pclErreur == nullptr || gpclMainVM == nullptr) return;
    CDebogageErreur* pclDebogage = new CDebogageErreur();
    CVM::s_RemplitErreur(pclDebogage, m_pclErreur, m_pclVM);
    if (pszChemin != nullptr) {
      _SauveDumpDebogage(pszChemin, pclDebogage);
    } else {
      CKLBIN clDump;
      _SauveDumpDebogage(clDump, pclDebogage);
      const std::wstring sCourt = sAvantSeparateur(m_pclErreur->pszGetUserMessage());
      gpclMainVM->bAjouteIncidentMesIncidents(m_pclVM, sCourt.c_str(),
                                              m_pclErreur->StringDump(CXError::XEI_TOUT).pszGet(), clDump);
    }
    pclDebogage->Release();
  }
}

// ---- Assertion window ----------------------------------------------------------------

void CPilotageFenetreAssertion::SetTextes(const wchar_t* pszInformations, const wchar_t* pszPile,
                                          const wchar_t* pszSource, int nSource) {
  // The texts are copied, so the caller may free its own. Null is replaced by an empty text
  // because a std::wstring cannot be assigned from a null pointer.
  m_sInformations = pszInformations != nullptr ? pszInformations : L"";
  m_sPile = pszPile != nullptr ? pszPile : L"";
  m_sSource = pszSource != nullptr ? pszSource : L"";
  m_nSource = nSource;
}

bool CPilotageFenetreAssertion::bOuvreModal(CVM* pclVM, signed char bOption) {
  // An empty source text is passed as a null value by _EmpileTexte but still takes its place, so
  // the integer stays third. With source "f", 12, some information, no incident component and
  // bOption 1, the window receives the name, "f", 12, 0, 0, 1.
  m_tabParametres.clear();
  _EmpileTitre();
  _EmpileTexte(m_sSource.c_str());
  _EmpileEntier(m_nSource);
  _EmpileEntier(m_sInformations.empty() ? 1 : 0);
  _EmpileEntier(gpclMainVM != nullptr && gpclMainVM->bComposantMesIncidents(pclVM) ? 1 : 0);
  _EmpileEntier(bOption);
  CDrapeauAffichage clDrapeau(pclVM);
  return CPilotageFenetreBase::bOuvreModal(pclVM);
}

// With information "x=3" and stack "P1" and no title, the text is "Informations
// :\r\nx=3\r\n\r\nPile :\r\nP1\r\n"; without information it starts at "Pile :". The title is read
// from the window itself, so it must be asked for while the window is displayed.
std::wstring CPilotageFenetreAssertion::sTexteComplet(bool bTitre) {
  std::wstring s;
  if (bTitre) s = _pszLitChamp(L"Titre", L"Title") + L"\r\n\r\n";
  if (!m_sInformations.empty()) s += L"Informations :\r\n" + m_sInformations + L"\r\n\r\n";
  s += L"Pile :\r\n" + m_sPile + L"\r\n";
  return s;
}

// Result codes differ from those of the other two windows: 0 when dismissed, 1 to debug, 2 to
// stop. An opener must interpret a code according to the pilot it used.
void CPilotageFenetreAssertion::vTraiteVJTouche(const wchar_t* pszTouche) {
  const wchar_t* pszChemin = nullptr;
  if (std::wcscmp(pszTouche, L"Creation") == 0) {
    if (IInterfaceObjetIHM* pi = piIHM()) pi->vOperationFenetreInterne(0);
    _bEcritChamp(L"Informations", L"Information", m_sInformations.c_str());
    _bEcritChamp(L"Pile", L"Stack", m_sPile.c_str());
  } else if (s_bTouche(pszTouche, L"Creation_Mobile", L"Mobile_Creation")) {
    _bEcritChamp(L"MessageUnique", L"SingleMessage", sTexteComplet(false).c_str());
  } else if (s_bTouche(pszTouche, L"Deboguer", L"Debug")) {
    _Ferme(1);
  } else if (std::wcscmp(pszTouche, L"ESC") == 0) {
    _Ferme(0);
  } else if (s_bTouche(pszTouche, L"Arreter", L"Stop")) {
    _Ferme(2);
  } else if (s_bTouche(pszTouche, L"PressePapier", L"Clipboard")) {
    if (gpclMainVM != nullptr) gpclMainVM->VersPressePapier(sTexteComplet(true).c_str());
  } else if (s_bTouche(pszTouche, L"MesIncidents", L"MyIncidents") || s_bToucheDump(pszTouche, &pszChemin)) {
    if (gpclMainVM == nullptr) return;
    CDebogageErreur* pclDebogage = new CDebogageErreur();
    CVM::s_RemplitAssertion(pclDebogage, m_sInformations.c_str(), m_pclVM);
    if (pszChemin != nullptr) {
      _SauveDumpDebogage(pszChemin, pclDebogage);
    } else {
      CKLBIN clDump;
      _SauveDumpDebogage(clDump, pclDebogage);
      // The information text is passed whole as the short text, not cut at its first line as for
      // errors, and the stack serves as the detail.
      gpclMainVM->bAjouteIncidentMesIncidents(m_pclVM, m_sInformations.c_str(), m_sPile.c_str(), clDump);
    }
    pclDebogage->Release();
  }
}

}  // namespace vj
