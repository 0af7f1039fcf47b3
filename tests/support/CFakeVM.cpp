/*
 * Plays back a scripted virtual machine and its language arrays. A test fills the fake's tables
 * and flags first; the calls then record what they were asked and answer from those tables. Window
 * openings through nOuvreFenetreFilleEx and procedure runs share one queue of answers, read by
 * CFakeVM_bRepond, so the order of the calls decides which answer each one gets. Arrays made by
 * piCreeTableau count their own references and delete themselves, while the machine keeps plain
 * pointers to them.
 */
#include "tests/support/CFakeVM.h"

#include "include/IAppelMethode.h"
#include "include/IObjetComposante.h"
#include "include/STGetExecParam.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

#include <cstddef>

namespace vj {

// Shared by all arrays of the process and not reset here, so a test should compare it with its
// value at the start.
int CFakeKLTableau::ms_nVivants = 0;

// A new array holds one reference, so a single release without vAddRef deletes it. The pointer in
// m_tabCrees stays after that: a test that wants to read m_pDernierVM or the contents must still
// hold a reference.
void CFakeKLTableau::vRelease(IVM* vm) {
  m_pDernierVM = vm;
  if (--m_nRef == 0) delete this;
}

// Sizes the three stores together and wipes their old contents; a refused call leaves them as they
// were. With a count of 3, indexes 0 to 2 are accepted and 3 is refused; a count of 0 succeeds and
// leaves no usable index.
bool CFakeKLTableau::vbAlloue(int type, int count, IVM* /*vm*/, CXError* /*error*/) {
  if (m_bEchecAlloue || count < 0) return false;
  m_nType = type;
  m_tabElements.assign(static_cast<std::size_t>(count), 0);
  m_tabTextes.assign(static_cast<std::size_t>(count), std::wstring());
  m_tabValeurs.assign(static_cast<std::size_t>(count), CAny());
  return true;
}

bool CFakeKLTableau::vbLitAny(int index, CAny& value, CXError* /*error*/) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_tabValeurs.size()) return false;
  value = m_tabValeurs[static_cast<std::size_t>(index)];
  return true;
}

// Values and texts are separate stores: what is written here is not seen by vbLitChaine at the
// same index.
bool CFakeKLTableau::vbEcritAny(int index, const CAny& value, CXError* /*error*/) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_tabValeurs.size()) return false;
  m_tabValeurs[static_cast<std::size_t>(index)] = value;
  return true;
}

bool CFakeKLTableau::vbLitChaine(int index, CXYString<wchar_t>& value, CXError* /*error*/) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_tabTextes.size()) return false;
  value = CXYString<wchar_t>(m_tabTextes[static_cast<std::size_t>(index)].c_str());
  return true;
}

bool CFakeKLTableau::vbEcritChaine(int index, const wchar_t* value, CXError* /*error*/) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_tabTextes.size()) return false;
  m_tabTextes[static_cast<std::size_t>(index)] = value != nullptr ? value : L"";
  return true;
}

// The cast is unchecked, so the source must be a non-null CFakeKLTableau. The growth mode, the
// references and the failure flag stay the target's own, and the copy is counted on the target.
bool CFakeKLTableau::vbCopie(IKLTableau* other, IVM* /*vm*/, CXError* /*error*/) {
  const CFakeKLTableau* src = static_cast<const CFakeKLTableau*>(other);
  m_nType = src->m_nType;
  m_tabElements = src->m_tabElements;
  m_tabTextes = src->m_tabTextes;
  m_tabValeurs = src->m_tabValeurs;
  ++m_nCopies;
  return true;
}

IKLTableau* CFakeVM::piCreeTableau(EModeAgrandissement mode) {
  if (m_bEchec) return nullptr;
  CFakeKLTableau* p = new CFakeKLTableau(mode);
  // The failure flag serves one array: it moves to this one and is cleared. When m_bEchec is set
  // the method has already returned, so the flag waits for the next array really created.
  p->m_bEchecAlloue = m_bEchecAlloueSuivant;
  m_bEchecAlloueSuivant = false;
  m_tabCrees.push_back(p);
  return p;
}

IInfoLangue* CFakeVM::vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nReserve) {
  if (nReserve != 0) return nullptr;
  if (eLangue == LANGUE_AUCUNE) eLangue = m_eLangueCourante;
  auto it = m_tabLangues.find(eLangue);
  if (it == m_tabLangues.end()) return nullptr;
  // The pointer handed out is the map's own entry, which stays in place when other languages are
  // added but dies if its entry is erased.
  ++it->second.m_nDonnees;
  return &it->second;
}

unsigned long CFakeVM::dwActionGenerique(unsigned int nAction, unsigned long nItem) {
  ++m_nNbActions;
  if (nAction != 13) return 0;
  switch (nItem) {
    case 1:
      // The address travels as a number, which needs an unsigned long as wide as a pointer, as on
      // 64-bit Linux and macOS.
      return reinterpret_cast<unsigned long>(m_pszLibelleTraitement);
    case 2:
      return reinterpret_cast<unsigned long>(m_pszNomTraitement);
    case 3:
      return static_cast<unsigned long>(m_nLigneTraitement);
    default:
      return 0;
  }
}

unsigned long CFakeVM::dwGetType(const wchar_t* pszNom) {
  auto it = m_tabTypes.find(pszNom != nullptr ? pszNom : L"");
  return it != m_tabTypes.end() ? it->second : 0;
}

IAppelMethode* CFakeVM::piChercheTraitement(STChercheTraitement* pst, CXError* /*pclErreur*/, int /*nOption*/) {
  if (pst == nullptr) return nullptr;
  // Recorded before the search, so failed lookups are kept too. A null record is the exception: it
  // leaves no trace.
  m_tabRecherches.push_back(*pst);
  auto it = m_tabProcedures.find(pst->pszNom != nullptr ? pst->pszNom : L"");
  if (it == m_tabProcedures.end() || it->second == nullptr) return nullptr;
  it->second->vAddRef();
  return it->second;
}

namespace {

// Gives the value the next answer; false for a failure.
bool CFakeVM_bRepond(CFakeVM* pcl) {
  // Runs before the answer is picked, so the callback can still append answers; a nested run
  // inside it takes its answer first.
  if (pcl->m_fnPendant) pcl->m_fnPendant();
  const CFakeVM::STReponse st =
      pcl->m_nReponse < pcl->m_tabReponses.size() ? pcl->m_tabReponses[pcl->m_nReponse++] : CFakeVM::stAucune();
  CAny* pclRetour = pcl->m_pclRetour;
  // The destination serves one answer and is forgotten even on failure, so a later run cannot
  // write to an old address.
  pcl->m_pclRetour = nullptr;
  if (st.e == CFakeVM::STReponse::ECHEC) return false;
  if (pclRetour == nullptr) return true;
  switch (st.e) {
    case CFakeVM::STReponse::NOMBRE: *pclRetour = test::AnyEntier32(static_cast<int>(st.n)); break;
    case CFakeVM::STReponse::TEXTE: *pclRetour = test::AnyTexte(L"oui"); break;
    case CFakeVM::STReponse::TYPE:
      if (st.nType == 12) {
        const auto d = static_cast<double>(st.n);
        *pclRetour = test::AnyNatif(12, &d);
      } else {
        *pclRetour = test::AnyEntier(st.nType, static_cast<u64>(st.n));
      }
      break;
    default: break;
  }
  return true;
}

}  // namespace

bool CFakeVM::bExecuteTraitement(IAppelMethode* piMethode, int /*nParametres*/, CXError* /*pclErreur*/,
                                 int /*nOption*/) {
  // The procedure itself is not called and gains no reference; its pointer is just noted.
  m_tabExecutes.push_back(piMethode);
  return CFakeVM_bRepond(this);
}

int CFakeVM::nOuvreFenetreFilleEx(const wchar_t* pszNom, _stINFORESOURCE* pstRessource, signed char /*bModal*/,
                                  HWND__* hParent, int /*nParametres*/, IQBContextExtended* piContexte,
                                  CXError* /*pclErreur*/) {
  STFenetre st;
  st.sNom = pszNom != nullptr ? pszNom : L"";
  st.bMoteur = pstRessource != nullptr;
  st.nRessource = pstRessource != nullptr ? pstRessource->nIdentifiant : 0;
  st.piContexte = piContexte;
  st.hParent = hParent;
  // Noted before the answer is taken, so m_fnPendant already finds this window at the end of
  // m_tabFenetres, and a failed opening is listed too.
  m_tabFenetres.push_back(st);
  // 0 means opened and 1 failed. An answer without a value still counts as opened.
  return CFakeVM_bRepond(this) ? 0 : 1;
}

int CFakeVM::nOuvreFenetre(const wchar_t* pszNom, _stINFORESOURCE* /*pstRessource*/, signed char /*bModal*/,
                           int /*nParametres*/, CXError* /*pclErreur*/) {
  // Takes nothing from m_tabReponses and does not run m_fnPendant; the result is the fixed
  // m_nFenetreSimple.
  m_tabFenetresSimples.emplace_back(pszNom != nullptr ? pszNom : L"");
  return m_nFenetreSimple;
}

bool CFakeVM::bAppelDirectFonctionComposanteUnicode(int nComposante, int nFonction, int nSyntaxe, int nParametres,
                                                    CXError* /*pclErreur*/) {
  m_tabAppelsDirects.push_back({nComposante, nFonction, nSyntaxe, nParametres});
  return true;
}

}  // namespace vj
