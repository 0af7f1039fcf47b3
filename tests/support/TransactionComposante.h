// CTransactionComposante: a local transaction of the transaction component
// for an engine context of a writer's test, asked for as the engine asks
// for it (object 141 of component 14 through the running library's shop,
// here a CShopComposanteTransaction of its own) and started on a
// transaction file of the test's (every file taking part, unless a list is
// given). While it is installed the context's writes register with it;
// what they registered is read back from its transaction file, as a
// rollback would read it. When it goes, the context's transaction is
// cleared and the object freed: a transaction still running is left in its
// file as an interrupted one. Only the test executables that link the
// component's code include it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "include/IQBTransaction.h"
#include "tests/support/ShopComposanteTransaction.h"
#include "trs/fichier/FichierTransaction.h"

namespace vj::test {

class CTransactionComposante {
 public:
  CTransactionComposante(CContext* pclContexte, const std::wstring& sFichier, const wchar_t* pszListe = nullptr)
      : m_pclContexte(pclContexte), m_clShop(L"") {
    m_pi = CQBManager::xpiGetTransaction();
    m_bDemarree = m_pi->vbStart(pclContexte, sFichier.c_str(), pszListe, 0);
    if (m_bDemarree) m_pclContexte->SetTransaction(m_pi);
  }
  ~CTransactionComposante() {
    if (m_pclContexte->piGetTransaction() == m_pi) m_pclContexte->SetTransaction(nullptr);
    CQBManager::FreeTransaction(m_pi);
  }
  CTransactionComposante(const CTransactionComposante&) = delete;
  CTransactionComposante& operator=(const CTransactionComposante&) = delete;

  bool bDemarree() const { return m_bDemarree; }
  IQBTransaction* pi() const { return m_pi; }
  // The path of the transaction file taken.
  const std::string& sChemin() const {
    return static_cast<CTransactionSuivie*>(m_pi)->clReelle().sGetChemin();
  }
  // The file's entries as a reader finds them (a last entry cut left out);
  // *pe, when given, what the reader found.
  std::vector<trs::STEntreeTrs> tabEntrees(trs::eLECTURE* pe = nullptr) const {
    return s_tabEntrees(sChemin(), pe);
  }
  static std::vector<trs::STEntreeTrs> s_tabEntrees(const std::string& sChemin, trs::eLECTURE* pe = nullptr) {
    trs::STFichierTrs st;
    const trs::eLECTURE e = s_eLit(sChemin, &st);
    if (pe != nullptr) *pe = e;
    return e == trs::LECTURE_ENDOMMAGEE ? std::vector<trs::STEntreeTrs>() : std::move(st.tabEntrees);
  }
  // The transaction file at that path as a reader finds it (none: free).
  static trs::eLECTURE s_eLit(const std::string& sChemin, trs::STFichierTrs* pst) {
    std::vector<u8> tab;
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      u8 ab[65536];
      for (ssize_t n; (n = ::read(fd, ab, sizeof ab)) > 0;) tab.insert(tab.end(), ab, ab + n);
      ::close(fd);
    }
    return trs::eLitFichier(tab.data(), tab.size(), pst);
  }

 private:
  CContext* m_pclContexte;
  CShopComposanteTransaction m_clShop;
  IQBTransaction* m_pi = nullptr;
  bool m_bDemarree = false;
};

}  // namespace vj::test
