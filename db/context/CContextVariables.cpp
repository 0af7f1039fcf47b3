// The old-syntax language variables of the engine context: their addresses
// by number, the effects of the machine's writes, their defaults, the
// record variables after a move, the lock period and the binary forms.
#include <cstring>
#include <mutex>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// Fallbacks of the writes of variables 52, 78 and 83.
constexpr i32 kCV_ATTENTE_INFINIE_ECRITE = -1;
constexpr i32 kCV_ATTENTE_POUR_INFINIE = 30000;
constexpr i32 kCV_ATTENTE_POUR_ZERO = 2000;
constexpr i32 kCV_ATTENTE_MINIMUM = 500;
constexpr i32 kCV_ATTENTE_POUR_COURTE = 10000;
constexpr u32 kCV_TAILLE_BLOC_MINIMUM = 100;
constexpr u32 kCV_TAILLE_BLOC_DEFAUT = 0xB00000;
constexpr u32 kCV_CHOIX_DRIVER_MAXIMUM = 3;
constexpr i32 kCV_CHOIX_DRIVER_DEFAUT = 1;
constexpr u32 kCV_UTILISATEUR_NOMBRE_MAXIMUM = 0xFFFF;
// The code page of the 8-bit texts among the variables.
constexpr unsigned int kCV_PAGE_TEXTES = kCodePageWindows1252;
constexpr i32 kCV_ESSAIS_49_DEFAUT = 100;
constexpr i64 kCV_LIMITE_REINDEXATION_DEFAUT = 100000;
// The parts of a currency value in its binary form.
constexpr unsigned int kCV_MONETAIRE_BAS = 8;
constexpr unsigned int kCV_MONETAIRE_HAUT = 2;

}  // namespace

// Returns the record to its starting state, which is not all zeros: tabNombre[0] goes back to 1.
// The written flag falls together with the texts, so an emptied password is not taken for one the
// program has set.
void stUTILISATEUR::Vide() {
  for (CXYString<wchar_t>& s : tabTexte) s.Vide();
  byVariable54Ecrite = 0;
  tabNombre[0] = 1;
  tabNombre[1] = 0;
  tabNombre[2] = 0;
  llNombre = 0;
  sTexte9.Vide();
  sTexte10.Vide();
}

void stGROUPE::Vide() {
  for (CXYString<wchar_t>& s : tabTexte) s.Vide();
}

void stTask::Vide() {
  for (CXYString<wchar_t>& s : tabTexte) s.Vide();
  for (u32& n : tabNombre) n = 0;
}

void STVariablesQB::ResetQB() {
  // Everything but the transaction variables, which keep their own reset.
  const i32 nTransaction = nTransactionInterrompue;
  // The assignment below overwrites the whole structure, so the transaction texts must be copied
  // out first. A variable added to ResetTrs that must survive this reset has to be saved and
  // restored here too.
  CXYString<wchar_t> s43Avant = s43, s70Avant = s70, s71Avant = s71;
  *this = STVariablesQB();
  nTransactionInterrompue = nTransaction;
  s43 = s43Avant;
  s70 = s70Avant;
  s71 = s71Avant;
}

void STVariablesQB::ResetTrs() {
  // The resting value is -1, not 0, so code that tests this variable must not take 0 for "none".
  nTransactionInterrompue = -1;
  s43.Vide();
  s70.Vide();
  s71.Vide();
}

// A function-level static returned by reference: one value for the whole process, shared by all
// contexts. The language writes straight into it through bGetVariableAdresse, and EcritVariable
// then corrects it. The block size and driver choice below work the same way.
i32& CContext::snTempsAttenteClients() {
  static i32 s_n = kCV_ATTENTE_POUR_INFINIE;
  return s_n;
}

u32& CContext::snTailleBlocServeur() {
  static u32 s_n = kCV_TAILLE_BLOC_DEFAUT;
  return s_n;
}

i32& CContext::snChoixDriver() {
  static i32 s_n = kCV_CHOIX_DRIVER_DEFAUT;
  return s_n;
}

void CContext::ResetQBVar() {
  // One lock covers the three resets, so a reader that takes this mutex does not see them half
  // done. The lock type is re-entrant, which lets ResetTrsVar take it again.
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  m_stVariablesQB.ResetQB();
  m_stVarSQL.Reset();
  ResetTrsVar();
}

// Gives the address of the live variable, not a copy. The type behind it depends on the number
// (32-bit or 64-bit number, narrow or wide text), so the caller must know it, and a write through
// it needs a following EcritVariable with the same number to take effect. An unknown number gives
// null and false.
bool CContext::bGetVariableAdresse(void** pp, int nVariable) {
  if (pp == nullptr) return false;
  STVariablesQB& st = m_stVariablesQB;
  void* p = nullptr;
  switch (nVariable) {
    case 1: p = &st.nActif; break;
    case 2: p = &st.n2; break;
    case 3: p = &st.n3; break;
    case 4: p = &st.nBlocage; break;
    case 5: p = &st.s5; break;
    case 6: p = &st.nDoublon; break;
    case 7: p = &st.n7; break;
    case 8: p = &st.nEnDehors; break;
    case 9: p = &st.nErreur; break;
    case 10: p = &st.n10; break;
    case 11: p = &st.nNonFatal; break;
    case 12: p = &st.n12; break;
    case 13: p = &st.sExtension; break;
    case 14: p = &st.s14; break;
    case 15: p = &st.llGeneration; break;
    case 16: p = &st.nIntegrite; break;
    case 17: p = &st.n17; break;
    case 18: p = &st.nTailleEnreg; break;
    case 19: p = &st.nMemos; break;
    case 20: p = &st.n20; break;
    case 21: p = &st.ll21; break;
    case 22: p = &st.nEssaisBlocage; break;
    case 23: p = &st.n23; break;
    case 24: p = &st.ll24; break;
    case 25: p = &st.n25; break;
    case 26: p = &st.s26; break;
    case 27: p = &st.llNumEnr; break;
    case 28: p = &st.sRepertoire; break;
    case 29: p = &st.nSupprime; break;
    case 30: p = &st.nTrouve; break;
    case 31: p = &m_stVarSQL.sTypeBase; break;
    case 32: p = &m_stVarSQL.nConnexion; break;
    case 33: p = &m_stVarSQL.nLigneCourante; break;
    case 34: p = &m_stVarSQL.nEnDehors; break;
    case 35: p = &m_stVarSQL.sCodeErreur; break;
    case 36: p = &m_stVarSQL.sMessageErreur; break;
    case 37: p = &m_stVarSQL.nNbColonnes; break;
    case 38: p = &m_stVarSQL.nNbLignes; break;
    case 39: p = &m_stVarSQL.nLignesEnAttente; break;
    case 40: p = &m_stVarSQL.nRequete; break;
    case 41: p = &m_stVarSQL.tabTitres; break;
    case 42: p = &st.nTransactionInterrompue; break;
    case 43: p = &st.s43; break;
    case 44: p = &st.n44; break;
    case 45: p = &st.n45; break;
    case 46: p = &st.s46; break;
    case 47: p = &st.n47; break;
    case 48: p = &st.nEssaisLecture; break;
    case 49: p = &st.n49; break;
    case 50: p = &st.llLimiteReindexation; break;
    case 51: p = &st.nFenetreReindexation; break;
    case 52: p = &snTempsAttenteClients(); break;
    case 53: case 54: case 55: case 56: case 57:
      p = &m_stUtilisateur.tabTexte[nVariable - 53];
      break;
    // Variables 58 and 59 are crossed, text 6 and then text 5, so they cannot join the range
    // above, where 53 to 57 map in order to texts 0 to 4.
    case 58: p = &m_stUtilisateur.tabTexte[6]; break;
    case 59: p = &m_stUtilisateur.tabTexte[5]; break;
    case 60: p = &m_stUtilisateur.tabTexte[7]; break;
    case 61: case 62: case 63:
      p = &m_stGroupe.tabTexte[nVariable - 61];
      break;
    case 64: p = &st.ll64; break;
    case 65: case 66: case 67:
      p = &m_stUtilisateur.tabNombre[nVariable - 65];
      break;
    case 68: p = &m_stUtilisateur.llNombre; break;
    case 69: p = &m_stUtilisateur.sTexte9; break;
    case 70: p = &st.s70; break;
    case 71: p = &st.s71; break;
    case 72: case 73: case 74: case 75: case 76:
      p = m_clClientInfo.psGetTexte(nVariable - 72);
      break;
    case 77:
      // The handle is copied into a member at each request, so that there is a lasting address to
      // give. Its value is that of the latest request for variable 77.
      m_hODBC = m_clSQLManager.hGetHandleODBC();
      p = &m_hODBC;
      break;
    case 78: p = &snTailleBlocServeur(); break;
    case 79: case 80: case 81: case 82:
      // With no library, or one of another class, the cast gives null, p stays null and the method
      // answers false. The text is emptied before its address is given, so a read of these
      // variables finds it empty.
      if (CComposanteQuillbase* pclComposante = dynamic_cast<CComposanteQuillbase*>(m_piLibrairie)) {
        CXYString<wchar_t>& s = pclComposante->sGetTexteVariable(nVariable - 79);
        s.Vide();
        p = &s;
      }
      break;
    case 83: p = &snChoixDriver(); break;
    case 84: case 85: case 86: case 87: case 88: case 91:
      // This switch only has the task record made ready and leaves p null; the second switch sets
      // the address. The two lists of cases have to be kept in step.
      __AssureTache();
      break;
    default: break;
  }
  // Numbers up to 83 have no case here, so the address found above is kept. The task texts do not
  // follow the variables' order: 84 is text 2, 86 is text 1 and 91 is text 0.
  switch (nVariable) {
    case 84: p = &m_stTache.tabTexte[2]; break;
    case 85: p = &m_stTache.tabTexte[3]; break;
    case 86: p = &m_stTache.tabTexte[1]; break;
    case 87: p = &m_stTache.tabTexte[4]; break;
    case 88: p = &m_stTache.tabTexte[5]; break;
    case 89: p = &m_stTache.tabNombre[1]; break;
    case 90: p = &m_stTache.tabNombre[0]; break;
    case 91: p = &m_stTache.tabTexte[0]; break;
    case 92: p = &st.sRepertoire92; break;
    case 93: p = &st.sLocaleCreation; break;
    case 94: p = &m_nNumero; break;
    case 95: p = &m_stUtilisateur.sTexte10; break;
    case 96: p = &m_llNbEnregModifies; break;
    case 97: p = &m_stGroupe.tabTexte[3]; break;
    default: break;
  }
  *pp = p;
  return p != nullptr;
}

// To be called after the new value is in place, as it reads the variable back. It then corrects
// the value or passes it on to the table manager or the manager. A number with no case needs
// nothing more than the write itself.
void CContext::EcritVariable(int nVariable) {
  STVariablesQB& st = m_stVariablesQB;
  // The context's own manager comes before the global one. Both may be null, hence the test before
  // each use.
  CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  switch (nVariable) {
    case 8: m_clTableManager.SetHEnDehorsToAllOpenedDataAccess(st.nEnDehors != 0 ? 1 : 0); break;
    case 30: m_clTableManager.SetHTrouveToAllOpenedDataAccess(st.nTrouve != 0 ? 1 : 0); break;
    case 22:
      // Only a positive count or -1 reaches the manager. A 0 or a -2 stays readable in the
      // variable, but the manager keeps its previous setting.
      if ((st.nEssaisBlocage > 0 || st.nEssaisBlocage == -1) && pclManager != nullptr)
        pclManager->SetHNbEssais(st.nEssaisBlocage);
      break;
    case 48:
      if ((st.nEssaisLecture > 0 || st.nEssaisLecture == -1) && pclManager != nullptr)
        pclManager->SetHNbEssaisLecture(st.nEssaisLecture);
      break;
    case 49:
      if (st.n49 < 1) st.n49 = kCV_ESSAIS_49_DEFAUT;
      break;
    case 50:
      // Only negative values fall back to 100000, and 0 is kept, whereas variable 49 above also
      // replaces 0.
      if (st.llLimiteReindexation < 0) st.llLimiteReindexation = kCV_LIMITE_REINDEXATION_DEFAUT;
      break;
    case 52: {
      i32& n = snTempsAttenteClients();
      // The test for -1 must come first, as -1 is also below the minimum. So -1 gives 30000, 0
      // gives 2000, 1 to 499 and the other negatives give 10000, and 500 or more is kept.
      if (n == kCV_ATTENTE_INFINIE_ECRITE)
        n = kCV_ATTENTE_POUR_INFINIE;
      else if (n == 0)
        n = kCV_ATTENTE_POUR_ZERO;
      else if (n < kCV_ATTENTE_MINIMUM)
        n = kCV_ATTENTE_POUR_COURTE;
      break;
    }
    // Any write raises the flag, even one of an empty text. Only the record's Vide lowers it in
    // this file.
    case 54: m_stUtilisateur.byVariable54Ecrite = 1; break;
    case 67:
      if (m_stUtilisateur.tabNombre[2] > kCV_UTILISATEUR_NOMBRE_MAXIMUM)
        m_stUtilisateur.tabNombre[2] = kCV_UTILISATEUR_NOMBRE_MAXIMUM;
      break;
    case 78:
      // A size under the minimum is replaced by the default, not raised to the minimum: 99 becomes
      // 0xB00000, while 100 is kept.
      if (snTailleBlocServeur() < kCV_TAILLE_BLOC_MINIMUM) snTailleBlocServeur() = kCV_TAILLE_BLOC_DEFAUT;
      break;
    case 79: case 80: case 81: case 82:
      if (CComposanteQuillbase* pclComposante = dynamic_cast<CComposanteQuillbase*>(m_piLibrairie))
        pclComposante->sGetTexteVariable(nVariable - 79).Vide();
      break;
    case 83:
      // The unsigned cast lets one comparison refuse both ends: -1 becomes a huge number and is
      // replaced by 1, like 4, while 0 to 3 are kept.
      if (static_cast<u32>(snChoixDriver()) > kCV_CHOIX_DRIVER_MAXIMUM) snChoixDriver() = kCV_CHOIX_DRIVER_DEFAUT;
      break;
    case 92: {
      const int nLongueur = st.sRepertoire92.nGetLongueur();
      // Either separator at the end is enough. "C:\data" becomes "C:\data/", while "C:\data\" is
      // left as it is.
      const wchar_t cDernier = nLongueur > 0 ? st.sRepertoire92.pszGet()[nLongueur - 1] : L'\0';
      // Without memory the text stays as written: the next file path made
      // from it then lacks its separator, which its own checks report.
      if (cDernier != L'/' && cDernier != L'\\') st.sRepertoire92.nConcat(L"/", 1);
      break;
    }
    case 93: m_clTableManager.UpdateCreateLocale(); break;
    default: break;
  }
}

std::wstring CContext::sGetCreateLocale() {
  // p points into the live text, so the lock has to last over both conversions; a write between
  // them could change the length or free the characters.
  const std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  const char* p = m_stVariablesQB.sLocaleCreation.pszGet();
  const int n = MultiByteToWideChar(kCV_PAGE_TEXTES, 0, p, -1, nullptr, 0);
  // The length counts the final zero, because the source is given as -1. So 1 is an empty text and
  // 0 a failed conversion, and both give an empty result. For "fr", n is 3 and the last resize
  // brings the string back to 2.
  if (n <= 1) return std::wstring();
  std::wstring s(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kCV_PAGE_TEXTES, 0, p, -1, s.data(), n);
  s.resize(static_cast<std::size_t>(n - 1));
  return s;
}

void CContext::SetCreateLocale(const wchar_t* psz) {
  std::string s;
  // A null text gives 0 and takes the same road as an empty one: the stored locale is cleared.
  const int n = psz != nullptr ? WideCharToMultiByte(kCV_PAGE_TEXTES, 0, psz, -1, nullptr, 0, nullptr, nullptr) : 0;
  if (n > 1) {
    s.assign(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kCV_PAGE_TEXTES, 0, psz, -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(n - 1));
  }
  {
    const std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
    m_stVariablesQB.sLocaleCreation = CXYString<char>(s.c_str());
  }
  // Called once the mutex is released, so that the table manager's update does not run with the
  // variables held by this method.
  EcritVariable(93);
}

void CContext::SetQB55RecordVar(CDataAccess* pclAcces) {
  STVariablesQB& st = m_stVariablesQB;
  st.nErreur = 0;
  // Without an access the variables describe "no record": number -1, outside the file, nothing
  // found, neither active nor deleted.
  if (pclAcces == nullptr) {
    st.llNumEnr = -1;
    st.nEnDehors = 1;
    st.nTrouve = 0;
    st.nActif = 0;
    st.nSupprime = 0;
    return;
  }
  const CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  st.llNumEnr = pclAcces->vllGetOriginalRecNum(pclCourant);
  st.nEnDehors = pclAcces->bGetHEnDehors() ? 1 : 0;
  st.nTrouve = pclAcces->bGetHTrouve() ? 1 : 0;
  // With no current record, both this and the deleted flag are 0, so a 0 here does not by itself
  // mean a deleted record.
  st.nActif = pclCourant != nullptr && pclCourant->bIsActive() ? 1 : 0;
  st.nSupprime = pclCourant != nullptr && pclCourant->bIsDeleted() ? 1 : 0;
}

bool CContext::bHDebutVerrou() {
  m_bPeriodeVerrou = 1;
  return true;
}

bool CContext::bHFinVerrou() {
  // The flag is lowered before the files are closed, so the period is over even if bHFerme fails.
  // The result is that of the closing.
  m_bPeriodeVerrou = 0;
  return bHFerme(L"*");
}

bool CContext::bHAssigne(const wchar_t* pszFichier, const wchar_t* pszRepertoire) {
  return bHChangeRep(pszFichier, pszRepertoire);
}

bool CContext::bHPoste(int nNumero) {
  const std::wstring sNumero = std::to_wstring(nNumero);  // "%d"
  return bHPosteTrs(sNumero.c_str());
}

// The bHConvert methods copy the value's bytes in the machine's own order and add no final zero.
// The buffer needs room for the whole value, for example 1 byte here and 8 for a double. They
// answer true even when a null buffer makes the copy do nothing.
bool CContext::bHConvertC(char* pszTampon, unsigned char c) {
  _HConvert(pszTampon, &c, sizeof(c));
  return true;
}

bool CContext::bHConvertD(char* pszTampon, double d) {
  _HConvert(pszTampon, &d, sizeof(d));
  return true;
}

bool CContext::bHConvertE(char* pszTampon, short n) {
  _HConvert(pszTampon, &n, sizeof(n));
  return true;
}

bool CContext::bHConvertL(char* pszTampon, int n) {
  _HConvert(pszTampon, &n, sizeof(n));
  return true;
}

bool CContext::bHConvertM(char* pszTampon, const void* pMonetaire) {
  // The 8-byte low part, then the 2-byte high part right after it.
  _HConvert(pszTampon, pMonetaire, kCV_MONETAIRE_BAS + kCV_MONETAIRE_HAUT);
  return true;
}

// Copies 8 bytes, against the 10 of bHConvertM, so the source must hold at least that many.
bool CContext::bHConvertP(char* pszTampon, const void* p8) {
  _HConvert(pszTampon, p8, kCV_MONETAIRE_BAS);
  return true;
}

bool CContext::bHConvertR(char* pszTampon, float f) {
  _HConvert(pszTampon, &f, sizeof(f));
  return true;
}

bool CContext::bHConvertU(char* pszTampon, short n) {
  _HConvert(pszTampon, &n, sizeof(n));
  return true;
}

bool CContext::bHConvertV(char* pszTampon, char c) {
  _HConvert(pszTampon, &c, sizeof(c));
  return true;
}

void CContext::_HConvert(void* pDestination, const void* pSource, unsigned int nTaille) {
  if (pDestination == nullptr || pSource == nullptr || nTaille == 0) return;
  // memmove, because bHConvertM and bHConvertP pass on the caller's own pointers and the two areas
  // may overlap.
  std::memmove(pDestination, pSource, nTaille);
}

}  // namespace vj
