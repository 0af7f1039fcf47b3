// An SQL filter of the SQL library as the engine's tests see it, until
// the SQL library comes: it counts its references, numbers the places it
// saves, counts the users of each, and records its returns and switches.
// Its initialisations are scripted: each is recorded, then the filter
// browses the key the test chose (m_sCleChoisie, else the key given) in
// the order it chose, or raises what the test set.
//
//   test::CFakeSQLFilter clFiltre(L"NOM");
//   clAcces.vxSetFilter(&clFiltre);          // one reference
//   clFiltre.m_tabUtilisateurs[n]            // users of saved place n
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "include/ISQLFilter.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

class CFakeSQLFilter final : public ISQLFilter {
 public:
  explicit CFakeSQLFilter(const wchar_t* pszCle = L"") : m_sCle(pszCle) {}

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int AddRef() override { return ++m_nRef; }
  int Release() override { return --m_nRef; }  // the test owns the object
  void xInit(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle) override {
    __Init(sCondition, nOptions, pszCle, nullptr, false, nullptr, false);
  }
  void xInit(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
             const CXYString<wchar_t>& sCondition, int nOptions) override {
    __Init(sCondition, nOptions, pszCle, pclMin, bMinInclus, pclMax, bMaxInclus);
  }
  const wchar_t* pszGetParseKey() override { return m_sCle.c_str(); }
  int eGetOrder() override { return m_eOrdre; }
  int nGetNbPlage() override { return static_cast<int>(m_tabAucunEnreg.size()); }
  void xPremierePlage() override { m_nPlage = 0; }
  bool xbPlageSuivante() override {
    if (m_nPlage + 1 >= nGetNbPlage()) return false;
    ++m_nPlage;
    return true;
  }
  bool bAucunEnreg() override { return m_nPlage < nGetNbPlage() && m_tabAucunEnreg[static_cast<std::size_t>(m_nPlage)]; }
  void GetSQLCode(CXYString<wchar_t>* psCode, IDataAccess* /*piAcces*/) override {
    *psCode = CXYString<wchar_t>(m_sSQL.c_str());
  }
  void SwitchFilter(const wchar_t* pszCle, bool bActif) override {
    m_tabBascules.emplace_back(pszCle != nullptr ? pszCle : L"", bActif);
  }
  int xnSauvePosition() override {
    const int n = m_nProchaine++;
    m_tabUtilisateurs[n] = 1;
    return n;
  }
  void xRestaurePosition(int nPosition, bool bLibere) override {
    m_tabRetours.push_back(nPosition);
    if (bLibere) ReleasePosition(nPosition);
  }
  void AddRefPosition(int nPosition) override { ++m_tabUtilisateurs[nPosition]; }
  void ReleasePosition(int nPosition) override { --m_tabUtilisateurs[nPosition]; }

  // One initialisation as the filter received it.
  struct stInit {
    std::wstring sCondition;
    int nOptions = 0;
    std::wstring sCle;
    bool bCle = false;  // a key was given
    bool bMin = false;
    CAny clMin;
    bool bMinInclus = false;
    bool bMax = false;
    CAny clMax;
    bool bMaxInclus = false;
  };
  std::vector<stInit> m_tabInits;
  std::wstring m_sCleChoisie;
  int m_eOrdreChoisi = 1010;
  // Raised by the next initialisations: an engine error of that number
  // (0: none), or, with m_bEchecEtranger, a failure foreign to the engine.
  unsigned m_nErreur = 0;
  bool m_bEchecEtranger = false;

  // Its ranges: whether each gives no record; its SQL text.
  std::vector<bool> m_tabAucunEnreg = {false};
  int m_nPlage = 0;
  std::wstring m_sSQL;

  std::wstring m_sCle;
  int m_eOrdre = 1010;
  int m_nRef = 0;
  int m_nProchaine = 0;
  std::map<int, int> m_tabUtilisateurs;  // saved place -> its users
  std::vector<int> m_tabRetours;
  std::vector<std::pair<std::wstring, bool>> m_tabBascules;

 private:
  void __Init(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle, const CAny* pclMin,
              bool bMinInclus, const CAny* pclMax, bool bMaxInclus) {
    stInit st;
    st.sCondition = sCondition.pszGet();
    st.nOptions = nOptions;
    st.bCle = pszCle != nullptr;
    st.sCle = pszCle != nullptr ? pszCle : L"";
    st.bMin = pclMin != nullptr;
    if (pclMin != nullptr) st.clMin = *pclMin;
    st.bMinInclus = bMinInclus;
    st.bMax = pclMax != nullptr;
    if (pclMax != nullptr) st.clMax = *pclMax;
    st.bMaxInclus = bMaxInclus;
    m_tabInits.push_back(st);
    if (m_bEchecEtranger) throw std::runtime_error("filter");
    if (m_nErreur != 0) xThrowFiltre(m_nErreur);
    m_sCle = !m_sCleChoisie.empty() ? m_sCleChoisie : st.sCle;
    m_eOrdre = m_eOrdreChoisi;
  }
  [[noreturn]] static void xThrowFiltre(unsigned nErreur) {
    CXError cl(nullptr);
    cl.SetUserErrorCode(nErreur);
    throw cl;
  }
};

}  // namespace vj::test
