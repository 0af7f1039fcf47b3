/*
 * Implements what the statement kinds share: deciding where a statement runs, borrowing the
 * language machine, and copying the base state. CQuiExecute turns flags about the FROM entries
 * into a choice between local engine, server and external database. IVMRef pairs each machine it
 * takes with one hand-back and ties it to the thread that took it. CCommandeSql has two copy
 * paths, xDuplique and vxCopyContext, which differ in the flag bits they carry; both use
 * CopiePlacement and __CopieTexte, so each copy owns its connection reference and its sub-query
 * text.
 */
#include "sql/statements/CCommandeSql.h"

#include <cwchar>
#include <new>

#include "include/INAConnectionDescription.h"
#include "include/IQBUtil.h"
#include "include/ITableManager.h"
#include "include/IVM.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/ErreurSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

// ---- CQuiExecute.

bool CQuiExecute::bMustExecuteOnClient() const {
  if (m_bForceLocal || m_bLocal) return true;
  // Mixed origins have to meet locally: an external table beside a server table gives true here
  // and false in both tests below. False does not by itself mean remote, since a server query
  // alone fails all three tests.
  if (m_bTableExterne && (m_bTableServeur || m_bRequeteServeur)) return true;
  return m_bRequeteExterne != 0;
}

bool CQuiExecute::bExecuteOnQuillbaseServer() const {
  // A server query beside the server table does not prevent this, whereas an external source of
  // either kind does.
  return m_bTableServeur && !m_bForceLocal && !m_bLocal && !m_bRequeteExterne && !m_bTableExterne;
}

bool CQuiExecute::bExecuteExternal() const {
  return m_bTableExterne && !m_bForceLocal && !m_bLocal && !m_bRequeteExterne && !m_bTableServeur &&
         !m_bRequeteServeur;
}

void CQuiExecute::SetQBClient() {
  SetConnexion(nullptr);
  m_sNomBase.Vide();
  m_bLocal = 1;
  m_bRequeteServeur = m_bTableServeur = m_bRequeteExterne = m_bTableExterne = 0;
}

void CQuiExecute::SetConnexion(INAConnectionDescription* pi) {
  if (pi == m_piConnexion) return;
  // Taking the new reference before releasing the old one keeps the new connection alive even if
  // the old one was what held it.
  if (pi != nullptr) pi->AddRef();
  if (m_piConnexion != nullptr) m_piConnexion->Release();
  m_piConnexion = pi;
}

void CQuiExecute::CopiePlacement(const CQuiExecute& clAutre) {
  SetConnexion(clAutre.m_piConnexion);
  m_sNomBase = clAutre.m_sNomBase;
  m_bLocal = clAutre.m_bLocal;
  m_bRequeteServeur = clAutre.m_bRequeteServeur;
  m_bTableServeur = clAutre.m_bTableServeur;
  m_bRequeteExterne = clAutre.m_bRequeteExterne;
  m_bTableExterne = clAutre.m_bTableExterne;
}

// ---- IVMRef.

void IVMRef::InitContext(ITableManager* piTableManager) {
  // Without an engine utility the context stays null, and a later call can still set it.
  if (m_piContexte != nullptr || piTableManager == nullptr) return;
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  if (piUtil != nullptr) m_piContexte = piUtil->piGetQBContextForStoredProc(piTableManager->piGetContext());
}

IVM* IVMRef::piGetIVM(CXError* pclErreur, const CCompatAnsiUnicode& clCompat) {
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  if (piUtil == nullptr) return nullptr;
  // A machine taken on another thread goes back first: it is that thread's.
  ResetIfThreadChange();
  IVM* piVM = m_piVM;
  if (piVM == nullptr) {
    piVM = piUtil->piGetIVMCouranteClient(pclErreur);
    if (piVM == nullptr) return nullptr;
    // Held until handed back once (Reset).
    m_piVM = piVM;
    m_idThread = pthread_self();
  }
  // Applied on every call, also to a machine already held, because the compatibility may differ
  // from the previous call.
  piVM->SetQBContext(m_piContexte);
  piVM->vSetCompatAnsiUnicode(clCompat);
  return piVM;
}

void IVMRef::Reset() {
  if (m_piVM == nullptr) return;
  // Cleared first, so a second Reset, such as the destructor's, hands nothing back twice.
  m_piVM = nullptr;
  if (IQBUtil* piUtil = CSQLManager::s_piGetQBUtil()) piUtil->ReleaseIVMCouranteCliente();
}

void IVMRef::ResetIfThreadChange() {
  // m_idThread means something only while a machine is held, hence the null test first.
  if (m_piVM != nullptr && !pthread_equal(m_idThread, pthread_self())) Reset();
}

// ---- CCommandeSql.

CCommandeSql::CCommandeSql(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                           signed char bNomsPhysiques)
    : m_clCompat(clCompat),
      m_byFlags(static_cast<u8>(kVERIF_QB | (bTousUnicode ? kTOUS_LITTERAUX_UNICODE : 0) |
                                ((static_cast<unsigned>(eVersion) & 3u) << kDECALAGE_VERSION))),
      m_bNomsPhysiques(bNomsPhysiques != 0) {}

CCommandeSql::CCommandeSql() = default;

CCommandeSql::~CCommandeSql() { delete[] m_pszSousRequete; }

bool CCommandeSql::vbGetSQL(CXYString<wchar_t>* psTexte, signed char bComplet) const {
  try {
    return bGetSQL(psTexte, bComplet);
  } catch (...) {
    return false;
  }
}

void CCommandeSql::__CopieTexte(const wchar_t* psz) {
  if (psz == m_pszSousRequete) return;
  // Empty text is stored as null, so readers have a single "none" case to test.
  if (psz == nullptr || *psz == 0) {
    delete[] m_pszSousRequete;
    m_pszSousRequete = nullptr;
    return;
  }
  const std::size_t n = std::wcslen(psz) + 1;
  // Allocated before the old text is freed: if this throws, the stored text is still intact.
  auto* pszCopie = new wchar_t[n];
  std::wmemcpy(pszCopie, psz, n);
  delete[] m_pszSousRequete;
  m_pszSousRequete = pszCopie;
}

void CCommandeSql::SetCodeSQLSousRequete(const CXYString<wchar_t>& sTexte) {
  __CopieTexte(sTexte.nGetLongueur() == 0 ? nullptr : sTexte.pszGet());
}

void CCommandeSql::xDuplique(const CCommandeSql* pclSource, signed char) {
  m_eType = pclSource->m_eType;
  m_nNiveauClasse = pclSource->m_nNiveauClasse;
  constexpr u8 kCOPIES = kVERIF_QB | kMODE_OPTIM | kEXPLAIN | kUNION_IMPLICITE;
  // The mask is 0x17, so the Unicode bit and the optimiser version stay as this object's
  // constructor set them. A target of 0xA1 and a source of 0x12 give 0xA0 | 0x12 = 0xB2.
  m_byFlags = static_cast<u8>((m_byFlags & ~kCOPIES) | (pclSource->m_byFlags & kCOPIES));
  m_clQuiExecute.CopiePlacement(pclSource->m_clQuiExecute);
  m_pCollecteur = pclSource->m_pCollecteur;
  __CopieTexte(pclSource->m_pszSousRequete);
}

void CCommandeSql::vxCopyContext(CContext*, CCommandeSql* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo*, unsigned) {
  // An existing entry for the source is kept. A refused insertion becomes an exception, the
  // failure signal that the copy functions turn into null.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(pclSource, this))
    throw std::bad_alloc();
  m_eType = pclSource->m_eType;
  m_nNiveauClasse = pclSource->m_nNiveauClasse;
  // Bits 0 and 4 to 7; the optimisation-search mode is not carried over.
  constexpr u8 kCOPIES = kVERIF_QB | kUNION_IMPLICITE | kTOUS_LITTERAUX_UNICODE | 0xC0;
  // A fresh copy at 0x01 and a source at 0xA3 give 0xA1: bit 1 is dropped. Bits 2 and 3 keep the
  // target's own values.
  m_byFlags = static_cast<u8>((m_byFlags & ~(kCOPIES | kMODE_OPTIM)) | (pclSource->m_byFlags & kCOPIES));
  m_clQuiExecute.CopiePlacement(pclSource->m_clQuiExecute);
  m_clCompat = pclSource->m_clCompat;
  __CopieTexte(pclSource->m_pszSousRequete);
  m_pCollecteur = pclSource->m_pCollecteur;
  m_bNomsPhysiques = false;
}

CCommandeSql* CCommandeSql::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  // Passes a plain CCommandeSql as the object to fill, so a derived kind must override this to
  // keep its own class.
  return pclCopieContexteDans(this, new CCommandeSql(), pclContexte, pclCopies, piInfo, nFlags);
}

void CCommandeSql::s_OublieCopie(CCommandeSql* pclSource, CCommandeSql* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  // Comparing the stored pointer ensures that only this copy's entry goes, not one registered
  // earlier for the same source.
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

}  // namespace vj
