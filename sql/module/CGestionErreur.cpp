/*
 * Stores the first error raised against an error table and passes warnings on at once without
 * storing them through AjouteWarning. A raised entry picks a table row, whose message number is
 * loaded from the library's resources and formatted into an array inside the object. The flag
 * m_bLeve gates both bLeveErreur forms: once set, they leave everything as it is until RAZ clears
 * it. The object owns its copies of the table and column names and the recorded error object,
 * unless pclPrendErreur takes that object away.
 */
#include "sql/module/CGestionErreur.h"

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <new>

#include "include/IVM.h"
#include "sql/module/CXErrorModule28.h"
#include "util/errors/MessageResources.h"
#include "util/platform/WinString.h"

namespace vj {

// The index of a row is the entry number that callers pass, so a row inserted in the middle
// renumbers those after it. For example entry 0 is a warning with message 2378 and entry 1 an
// error with message 2374.
extern const stInfoErreur TabErreurSql[kNB_TAB_ERREUR_SQL] = {
    {0, 2378}, {1, 2374}, {1, 2370}, {0, 2358}, {0, 2372}, {0, 2367}, {0, 2361}, {0, 2366}, {0, 2360},
    {0, 2390}, {0, 2389}, {0, 2387}, {1, 2383}, {1, 2377}, {1, 2369}, {0, 2373}, {0, 2359}, {0, 2371},
    {0, 2385}, {0, 2379}, {0, 2363}, {0, 2362}, {0, 2375}, {0, 2376}, {0, 2382}, {1, 2386}, {1, 2384},
    {1, 2388}, {1, 2365}, {1, 3488}, {1, 3678}, {1, 5131}, {1, 5134}, {1, 5135}, {1, 5136}, {1, 5139},
    {1, 5171}, {1, 5384}, {1, 5386}, {1, 5719}, {1, 5782}, {1, 5789}, {1, 5850}, {1, 5859}, {1, 6078},
    {1, 6079}, {1, 6879}, {1, 6964}, {1, 6965}, {1, 6996}, {1, 7045}, {1, 7046}, {1, 7176}, {1, 7177},
    {1, 7178}, {1, 7432}, {1, 7500}, {1, 7501}, {1, 7502}, {1, 7503}, {1, 7770}, {1, 7772}, {1, 7773},
    {1, 7774}, {1, 7780}, {1, 7781}, {1, 7782}, {1, 7783}, {1, 7785}, {1, 7784}, {1, 7794}, {1, 7966},
    {0, 7980}, {1, 8013}, {1, 8091}, {1, 8111}, {1, 8272}, {1, 8351}, {0, 8357}, {0, 8644}, {0, 100},
    {0, 8358}, {0, 8681}, {0, 8813}, {1, 8825},
};

// The table is kept by pointer, not copied, so it must outlive the manager. m_bWarningErreur holds
// the masked bit, 2 or 0, and is only tested for being nonzero.
CGestionErreur::CGestionErreur(const stInfoErreur* pstTable, int nLignes, u32 nFlags, ISQLInfoWarning* piWarning,
                               IVM* piVM)
    : m_piWarning(piWarning),
      m_pstTable(pstTable),
      m_nLignes(nLignes),
      m_bWarningErreur(static_cast<u8>(nFlags & kGESTION_AVERTISSEMENT_ERREUR)),
      m_piVM(piVM) {
  m_szMessage[0] = L'\0';
}

CGestionErreur::~CGestionErreur() {
  __LibereNoms();
  delete m_pclErreur;
}

// Under CSqlErreur entry 0, a warning in the table, is promoted to an error: it sets m_bLeve and
// gives false. Without the promotion flag the same entry is written to the fields but m_bLeve
// stays 0, so a later entry overwrites it.
bool CGestionErreur::__bLeveErreurSignature(int nEntree, tagRECT stPosition, const char* pszSignature, ...) {
  if (m_bLeve) return false;
  const stInfoErreur& st = m_pstTable[nEntree];
  u32 nType = st.nType;
  if (nType == kGESTION_AVERTISSEMENT && m_bWarningErreur) nType = kGESTION_ERREUR;
  if (wchar_t* pszModele = DLLRES_pszLoadString(&gstMyModuleInfo28, st.nMessage)) {
    wchar_t* psz = nullptr;
    va_list args;
    va_start(args, pszSignature);
    const unsigned int nLongueur = DLLRES_dwFormatMessageSignature(pszModele, &psz, pszSignature, args);
    va_end(args);
    std::free(pszModele);
    if (nLongueur > 0 && psz != nullptr) {
      // wcsncpy adds no terminator when the text fills the room, hence the explicit one: at most
      // 512 characters are kept.
      std::wcsncpy(m_szMessage, psz, kGESTION_TAILLE_MESSAGE - 1);
      m_szMessage[kGESTION_TAILLE_MESSAGE - 1] = L'\0';
    }
    std::free(psz);
  }
  m_nEntree = nEntree;
  m_nType = nType;
  m_stPosition = stPosition;
  if (nType != kGESTION_ERREUR) return true;
  m_bLeve = 1;
  return false;
}

bool CGestionErreur::bLeveErreur(CXError* pclErreur, tagRECT stPosition) {
  if (m_bLeve) return false;
  m_bLeve = 1;
  m_nEntree = 0;
  m_nType = kGESTION_ERREUR;
  m_szMessage[0] = L'\0';
  m_stPosition = stPosition;
  // The pointer is cleared before the copy is made, so an allocation that throws leaves null for
  // the destructor, with the error still counted as raised.
  delete m_pclErreur;
  m_pclErreur = nullptr;
  if (pclErreur != nullptr) m_pclErreur = new _CXErrorModule28(pclErreur, 0);
  return false;
}

bool CGestionErreur::__bMachineVeutWarning() { return m_piVM != nullptr && m_piVM->AppelMacro_bWarningPerformance(); }

bool CGestionErreur::bTraiteWarning() {
  if (m_piWarning != nullptr) return true;
  return __bMachineVeutWarning();
}

// The machine is asked once and its answer kept, so no error object is built when nobody listens.
void CGestionErreur::__AjouteWarningSignature(unsigned int nUserError, tagRECT stPosition, const char* pszSignature, ...) {
  const bool bMachine = __bMachineVeutWarning();
  if (m_piWarning == nullptr && !bMachine) return;
  _CXErrorModule28 clWarning;
  va_list args;
  va_start(args, pszSignature);
  clWarning.SetUserErrorListSignature(&gstMyModuleInfo28, nUserError, pszSignature, args);
  va_end(args);
  if (bMachine) m_piVM->SignaleWarningExecutionCodeCourant(&clWarning);
  if (m_piWarning != nullptr) m_piWarning->vAjouteWarning(clWarning.pszGetUserMessage(), &stPosition);
}

// The old copy is freed before the new one is made: the argument must not be the pointer
// pszGetTable returned.
void CGestionErreur::SetInfoTable(const wchar_t* pszTable) {
  std::free(m_pszTable);
  m_pszTable = vj::wcsdup(pszTable);
}

void CGestionErreur::SetInfoColonne(const wchar_t* pszTable, const wchar_t* pszColonne) {
  SetInfoTable(pszTable);
  std::free(m_pszColonne);
  m_pszColonne = vj::wcsdup(pszColonne);
}

// Both pointers go back to null because the destructor frees them again after a RAZ.
void CGestionErreur::__LibereNoms() {
  std::free(m_pszTable);
  std::free(m_pszColonne);
  m_pszTable = m_pszColonne = nullptr;
}

void CGestionErreur::RAZ() {
  m_nEntree = 0;
  m_nType = 0;
  m_szMessage[0] = L'\0';
  m_bLeve = 0;
  __LibereNoms();
  delete m_pclErreur;
  m_pclErreur = nullptr;
}

// The base destructor frees names and error object but leaves the receiver alone, so it is
// released here.
CSqlErreur::~CSqlErreur() {
  if (m_piWarning != nullptr) m_piWarning->vRelease();
}

}  // namespace vj
