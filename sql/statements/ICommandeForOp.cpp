/*
 * Holds what statements and lone expressions share: the collator, the machine reference and the
 * stored-procedure interface, each made on first demand and kept in a member. A sub-query passes
 * requests for the last two up to its main statement, so only the outermost one fills those
 * members, while each context has its own collator. Copies are tracked in a map from source to
 * copy, filled by vxCopyContext and read by bGetInterfaceHashReference. GetUserName stands apart
 * and fills a value from the connection or the system account.
 */
#include "sql/statements/ICommandeForOp.h"

#include <pwd.h>
#include <unistd.h>

#include <cwchar>
#include <new>
#include <string>

#include "include/ILocale.h"
#include "include/INAConnectionDescription.h"
#include "include/IQBUtil.h"
#include "include/IUnicodeManager.h"
#include "sql/manager/CSQLManager.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CInfoFrom.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"

namespace vj {

ICommandeForOp::~ICommandeForOp() {
  if (m_piVMRef != nullptr) m_piVMRef->dwRelease();
  m_piVMRef = nullptr;
  // Only forgotten: no reference is given back for this pointer, unlike the two others.
  m_piProcStockee = nullptr;
  if (m_piCollateur != nullptr) m_piCollateur->Release();
  m_piCollateur = nullptr;
}

const char* ICommandeForOp::s_pszLocaleCollateur(int nCharset) {
  switch (nCharset) {
    case 128: return "JA\tJP\t";
    case 129:
    case 130: return "KO\tKR\t";
    case 134: return "ZH\tCN\t";
    case 136: return "ZH\tTW\t";
    case 161: return "EL\tGR\t";
    case 162: return "TR\tTR\t";
    case 163: return "VI\tVN\t";
    case 177: return "HE\tIL\t";
    case 178: return "AR\tAE\t";
    case 186: return "LT\tLT\t";
    case 204: return "RU\tRU\t";
    case 222: return "TH\tTH\t";
    case 238: return "PL\tPL\t";
    default: return "FR\tFR\t";
  }
}

ILocale* ICommandeForOp::piGetGlobalCollator() {
  if (m_piCollateur != nullptr) return m_piCollateur;
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  IUnicodeManager* piUnicode = piUtil != nullptr ? piUtil->piGetUnicodeManager() : nullptr;
  // Nothing is kept on this path, so a later call tries again once a manager can be reached.
  if (piUnicode == nullptr) return nullptr;
  // Tertiary strength: letters, accents and case all count.
  m_piCollateur = piUnicode->piGetLocale(s_pszLocaleCollateur(STR_nGetCurrentChangeCharset()), nullptr, 1, 0);
  return m_piCollateur;
}

IVMRef* ICommandeForOp::xpiGetProcVM(signed char bInitialise) {
  // Climbs one level per call until a statement has no main query; a sub-query two levels deep
  // takes two hops, and its own m_piVMRef stays null.
  if (ICommandeForOp* piPrincipale = vpclGetRequetePrincipale()) return piPrincipale->xpiGetProcVM(bInitialise);
  if (m_piVMRef == nullptr) {
    m_piVMRef = new IVMRef();
    // This reference is the statement's own and the one added before the return is the caller's,
    // so the count is 2 after the first call.
    m_piVMRef->dwAddRef();
  }
  if (bInitialise) m_piVMRef->InitContext(vpiGetTableManager());
  m_piVMRef->dwAddRef();
  return m_piVMRef;
}

void ICommandeForOp::ResetVM() {
  if (m_piVMRef != nullptr) m_piVMRef->Reset();
}

void* ICommandeForOp::piGetSQLSoredProc() {
  if (ICommandeForOp* piPrincipale = vpclGetRequetePrincipale()) return piPrincipale->piGetSQLSoredProc();
  if (m_piProcStockee == nullptr) {
    if (IQBUtil* piUtil = CSQLManager::s_piGetQBUtil()) m_piProcStockee = piUtil->piGetSQLStoredProc();
  }
  return m_piProcStockee;
}

void ICommandeForOp::vTerm(signed char) {
  if (m_piVMRef != nullptr) m_piVMRef->dwRelease();
  // Cleared so that the destructor, which runs later, does not release the same reference again.
  m_piVMRef = nullptr;
  m_piProcStockee = nullptr;
}

const CCompatAnsiUnicode& ICommandeForOp::vclGetCompatAnsiUnicode() const { return CCompatAnsiUnicode::Unicode; }

bool ICommandeForOp::bGetInterfaceHashReference(ICommandeForOp** ppi, CHashTableBounce* pclCopies, unsigned) {
  void* pv = nullptr;
  const bool bTrouve = pclCopies != nullptr && pclCopies->bGetElement(this, &pv, nullptr);
  // The cast back from void* is exact because vxCopyContext stores the copy as an ICommandeForOp
  // pointer. On a miss, or without a map, *ppi is set to null rather than left as it was.
  if (ppi != nullptr) *ppi = bTrouve ? static_cast<ICommandeForOp*>(pv) : nullptr;
  return bTrouve;
}

void ICommandeForOp::vxCopyContext(CContext*, ICommandeForOp* piSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo*, unsigned) {
  // A source already in the map keeps its first copy; only a failed insertion throws.
  if (pclCopies != nullptr && !pclCopies->bGetElement(piSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(piSource, this))
    throw std::bad_alloc();
  // The stored-procedure interface of the engine has no copy of its own:
  // the engine hands out none.
}

const wchar_t* ICommandeForOp::vpszGetNomFrom(int n) {
  CInfoFrom* pcl = vpclGetTable(n);
  return pcl != nullptr ? pcl->pszGetNom() : nullptr;
}

void GetUserName(const ICommandeForOp* piCommande, CAny* pclValeur) {
  CXYString<wchar_t> sNom;
  if (piCommande != nullptr) {
    const INAConnectionDescription* piConnexion = piCommande->vpiGetConnexion();
    const wchar_t* psz = piConnexion != nullptr ? piConnexion->pszGetConnectionUserName() : nullptr;
    if (psz != nullptr && *psz != L'\0') {
      sNom = CXYString<wchar_t>(psz);
    } else {
      // Asked only when the connection is missing or its description gives a null or empty name.
      piCommande->vGetNomUtilisateurConnexion(sNom);
    }
  }
  if (sNom.nGetLongueur() > 0) {
    pclValeur->__SetType(16);
    pclValeur->pclGetKind()->SetValue(&sNom);
    pclValeur->SetFlags(0);
    return;
  }
  passwd stPwd{};
  passwd* pstTrouve = nullptr;
  char szTampon[1024];
  // A user without an entry gives a return of 0 with pstTrouve null, so both are tested. An entry
  // too long for szTampon is an error and ends in the empty string too.
  if (getpwuid_r(geteuid(), &stPwd, szTampon, sizeof szTampon, &pstTrouve) != 0 || pstTrouve == nullptr ||
      pstTrouve->pw_name == nullptr) {
    pclValeur->__SetType(16);
    pclValeur->pclGetKind()->SetValue(&sNom);
    pclValeur->SetFlags(0);
    return;
  }
  // The account's 8-bit name, read in the current code page.
  const CXYString<char> sCompte(pstTrouve->pw_name);
  pclValeur->__SetType(19);
  pclValeur->pclGetKind()->SetValue(&sCompte);
  pclValeur->SetFlags(0);
  // The account name goes in as type 19 and is cast, so the caller gets type 16 on this path as on
  // the others.
  pclValeur->__nCastTo(16, nullptr, 0);
  pclValeur->SetFlags(0);
}

}  // namespace vj
