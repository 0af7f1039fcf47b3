// CShopComposanteTransaction: a library shop for a test's scope that serves
// the transaction component's object 141 as the real library gives it (a
// new local transaction each time), from the component's code linked into
// the test (vj210c14_core) rather than loaded. It is installed as the
// running library's shop (CInformationDLL::ms_piLibShop) and the previous
// one comes back at the end; the default transaction file goes to the
// folder given. Each object served tells the shop its start ("debut"),
// commit ("fin") and rollback ("annule"), in order, and a start is refused
// with error m_nRefus when it is set. Only the test executables that link
// the component's code include it.
#pragma once

#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "include/ILibShop.h"
#include "include/IQBTransaction.h"
#include "tests/support/LibShopVide.h"
#include "trs/transaction/CQBTransaction.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {

class CShopComposanteTransaction;

// The component's transaction, its steps told to the shop.
class CTransactionSuivie final : public IQBTransaction {
 public:
  explicit CTransactionSuivie(CShopComposanteTransaction* pclShop) : m_pclShop(pclShop) {}
  bool vbRegisterOperation(int e, const wchar_t* psz, long long ll, unsigned long long n) override {
    return m_cl.vbRegisterOperation(e, psz, ll, n);
  }
  bool vbValidateOperation() override { return m_cl.vbValidateOperation(); }
  void vCancelOperation() override { m_cl.vCancelOperation(); }
  void vSetRecordBeforeImage(const unsigned char* p, unsigned int n, const unsigned char* pn, unsigned int nn) override {
    m_cl.vSetRecordBeforeImage(p, n, pn, nn);
  }
  void vSetMemoBeforeImage(unsigned int nMemo, const void* p, unsigned int n) override {
    m_cl.vSetMemoBeforeImage(nMemo, p, n);
  }
  const CXError* vpclGetError() override { return m_bRefus ? &m_clRefus : m_cl.vpclGetError(); }
  bool vbParticipates(const wchar_t* psz) override { return m_cl.vbParticipates(psz); }
  void vSetBinaryMemoHeaderBeforeImage(unsigned int nMemo, const unsigned char* p, unsigned int n) override {
    m_cl.vSetBinaryMemoHeaderBeforeImage(nMemo, p, n);
  }
  bool vbSetStation(const wchar_t* psz) override { return m_cl.vbSetStation(psz); }
  inline bool vbStart(IQBContextExtended* pi, const wchar_t* pszFichier, const wchar_t* pszListe, int n) override;
  inline bool vbCommit(int n) override;
  inline bool vbRollback(int n) override;
  bool vbRollbackInterrupted(IQBContextExtended* pi, const wchar_t* psz) override {
    return m_cl.vbRollbackInterrupted(pi, psz);
  }
  int vnQueryInterrupted(IQBContextExtended* pi, const wchar_t* psz, wchar_t* pszTexte, int n) override {
    return m_cl.vnQueryInterrupted(pi, psz, pszTexte, n);
  }
  void vRelease() override { delete this; }
  CQBTransaction& clReelle() { return m_cl; }

 private:
  CShopComposanteTransaction* m_pclShop;
  CQBTransaction m_cl;
  _CXErrorModule7 m_clRefus;
  bool m_bRefus = false;
};

class CShopComposanteTransaction final : public CLibShopVide {
 public:
  explicit CShopComposanteTransaction(const std::wstring& sDossier = L"") : m_piAvant(CInformationDLL::ms_piLibShop) {
    CInformationDLL::ms_piLibShop = this;
    CQBTransaction::SetDossierDefaut(sDossier);
  }
  ~CShopComposanteTransaction() {
    CInformationDLL::ms_piLibShop = m_piAvant;
    CQBTransaction::SetDossierDefaut(L"");
  }
  CShopComposanteTransaction(const CShopComposanteTransaction&) = delete;
  CShopComposanteTransaction& operator=(const CShopComposanteTransaction&) = delete;

  // Without the component: every request answers none.
  bool bAbsente = false;
  int m_nDemandes = 0;
  std::vector<std::string> m_tabAppels;
  unsigned int m_nRefus = 0;

  void* pGetInterface1(int nObjet, int nLibrairie, const wchar_t*, CXError*) override {
    ++m_nDemandes;
    if (bAbsente || nLibrairie != IQBTransaction::kCOMPOSANTE || nObjet != IQBTransaction::kOBJET) return nullptr;
    return static_cast<IQBTransaction*>(new CTransactionSuivie(this));
  }
  bool bDLLDisponible(int nLibrairie, unsigned int) override { return nLibrairie == IQBTransaction::kCOMPOSANTE; }

 private:
  ILibShop* m_piAvant;
};

inline bool CTransactionSuivie::vbStart(IQBContextExtended* pi, const wchar_t* pszFichier, const wchar_t* pszListe,
                                        int n) {
  m_pclShop->m_tabAppels.emplace_back("debut");
  if (m_pclShop->m_nRefus != 0) {
    m_clRefus.SetUserError(&gstMyModuleInfo7, m_pclShop->m_nRefus);
    m_bRefus = true;
    return false;
  }
  return m_cl.vbStart(pi, pszFichier, pszListe, n);
}
inline bool CTransactionSuivie::vbCommit(int n) {
  m_pclShop->m_tabAppels.emplace_back("fin");
  return m_cl.vbCommit(n);
}
inline bool CTransactionSuivie::vbRollback(int n) {
  m_pclShop->m_tabAppels.emplace_back("annule");
  return m_cl.vbRollback(n);
}

}  // namespace vj::test
