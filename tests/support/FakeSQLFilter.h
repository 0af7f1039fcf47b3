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
//
// Its ranges are scripted too: m_tabAucunEnreg says whether each gives no
// record, m_tabIntervalles[i] holds range i's intervals (none when
// absent); the moves and evaluations are counted.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "include/IHFilter.h"
#include "include/ISQLFilter.h"
#include "include/ISQLFilterManager.h"
#include "include/ISQLInterval.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"

namespace vj::test {

// An interval with its bounds (an absent bound: an empty value).
class CFakeSQLInterval final : public ISQLInterval {
 public:
  CFakeSQLInterval() = default;
  CFakeSQLInterval(const CAny& clMin, bool bMinIn, const CAny& clMax, bool bMaxIn)
      : m_clMin(clMin), m_bMinIn(bMinIn), m_clMax(clMax), m_bMaxIn(bMaxIn) {}
  CFakeSQLInterval(const CFakeSQLInterval& cl)
      : m_clMin(cl.m_clMin), m_bMinIn(cl.m_bMinIn), m_clMax(cl.m_clMax), m_bMaxIn(cl.m_bMaxIn) {}
  CFakeSQLInterval& operator=(const CFakeSQLInterval& cl) {
    m_clMin = cl.m_clMin;
    m_bMinIn = cl.m_bMinIn;
    m_clMax = cl.m_clMax;
    m_bMaxIn = cl.m_bMaxIn;
    return *this;
  }
  ~CFakeSQLInterval() = default;
  CAny* pclGetValMin() override { return &m_clMin; }
  bool bIsMinIn() override { return m_bMinIn; }
  CAny* pclGetValMax() override { return &m_clMax; }
  bool bIsMaxIn() override { return m_bMaxIn; }
  bool bIsActif() override { return m_bActif; }
  ISQLInterval* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, unsigned) override { return this; }
  bool bGetInterfaceHashReference(ISQLInterval** ppi, CHashTableBounce*, unsigned) override {
    *ppi = nullptr;
    return false;
  }

  CAny m_clMin;
  bool m_bMinIn = true;
  CAny m_clMax;
  bool m_bMaxIn = true;
  bool m_bActif = true;
};

// The language's filter of a table: a condition, a key and, when the test
// gives bounds, their interval.
class CFakeHFilter final : public IHFilter {
 public:
  CFakeHFilter(const wchar_t* pszCondition, const wchar_t* pszCle) : m_sCondition(pszCondition), m_sCle(pszCle) {}
  CXYString<wchar_t> clGetConditionPlus() const override { return CXYString<wchar_t>(m_sCondition.c_str()); }
  const wchar_t* pszGetNomCle() const override { return m_sCle.c_str(); }
  ISQLInterval* piGetThisInterval() override { return m_bBornes ? &m_clIntervalle : nullptr; }

  std::wstring m_sCondition;
  std::wstring m_sCle;
  bool m_bBornes = false;
  CFakeSQLInterval m_clIntervalle;
};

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
  const stTabInterval* pclGetTabInterval() override {
    if (m_bIntervallesEchouent) throw std::runtime_error("intervals");
    m_tabPointeurs.clear();
    if (m_nPlage >= 0 && static_cast<std::size_t>(m_nPlage) < m_tabIntervalles.size()) {
      for (CFakeSQLInterval& cl : m_tabIntervalles[static_cast<std::size_t>(m_nPlage)]) m_tabPointeurs.push_back(&cl);
    }
    m_stTab.nNombre = static_cast<u32>(m_tabPointeurs.size());
    m_stTab.ppiIntervalles = m_tabPointeurs.empty() ? nullptr : m_tabPointeurs.data();
    return &m_stTab;
  }
  bool bDuplicateRecord() override { return m_bDoublons; }
  int nGetNbPlage() override { return static_cast<int>(m_tabAucunEnreg.size()); }
  int nGetPlageEnCours() override { return m_nPlage; }
  void xPremierePlage() override { m_nPlage = 0; }
  void xDernierePlage() override { m_nPlage = nGetNbPlage() > 0 ? nGetNbPlage() - 1 : 0; }
  bool xbPlageSuivante() override {
    if (m_nPlage + 1 >= nGetNbPlage()) return false;
    ++m_nPlage;
    return true;
  }
  bool xbPlagePrecedente() override {
    if (m_nPlage <= 0) return false;
    --m_nPlage;
    return true;
  }
  void xReset(bool bFlag) override { m_tabResets.push_back(bFlag); }
  bool xbEvalue(bool /*bFlag*/) override {
    ++m_nEvaluations;
    if (m_nErreurEvalue != 0) xThrowFiltre(m_nErreurEvalue);
    return m_bEvalue;
  }
  void xSetParseKey(const wchar_t* pszCle) override {
    m_sCle = pszCle != nullptr ? pszCle : L"";
    m_tabClesDonnees.push_back(m_sCle);
  }
  bool bRepositionneDansPlage(ISQLFilter* piAncien, const CAny* /*pclValeurCle*/, u32* pnIntervalle) override {
    m_tabRepositions.push_back(piAncien);
    if (m_bRepositionEchoue) throw std::runtime_error("place");
    if (m_bReposition && pnIntervalle != nullptr) *pnIntervalle = m_nIntervalleReposition;
    return m_bReposition;
  }
  int vnIgnoreCondition(IDataAccess* /*piAcces*/) override { return m_nIgnore; }
  void vRemplitTabItemDataRestant() override { ++m_nRemplissages; }
  u64 nGetMarqueCle() override { return m_nMarqueCle; }
  IHFilter* piGetHFilter() override { return m_piHFilter; }
  bool bAucunEnreg() override {
    return m_nPlage < nGetNbPlage() && m_tabAucunEnreg[static_cast<std::size_t>(m_nPlage)];
  }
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
  // A copy keeps the key, order and ranges; the source keeps it (the
  // copy's release does not free it) and records it in the map. With
  // m_bCopieEchoue the copy fails as a foreign failure.
  ISQLFilter* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 /*nFlags*/) override {
    m_tabCopiesEnNoeud.push_back(piInfo != nullptr && piInfo->bCopyReqInNoeud());
    if (m_bCopieEchoue) throw std::runtime_error("copy");
    auto pcl = std::make_unique<CFakeSQLFilter>(m_sCle.c_str());
    pcl->m_eOrdre = m_eOrdre;
    pcl->m_tabAucunEnreg = m_tabAucunEnreg;
    pcl->m_tabIntervalles = m_tabIntervalles;
    pcl->m_nPlage = m_nPlage;
    pcl->m_pclOriginal = this;
    pcl->m_nRef = 1;
    if (pclCopies != nullptr) pclCopies->bAddElement(static_cast<ISQLFilter*>(this), static_cast<ISQLFilter*>(pcl.get()));
    m_tabCopies.push_back(std::move(pcl));
    return m_tabCopies.back().get();
  }
  bool bGetInterfaceHashReference(ISQLFilter** ppiCopie, CHashTableBounce* pclCopies, u32 /*nFlags*/) override {
    void* p = nullptr;
    *ppiCopie = nullptr;
    if (pclCopies == nullptr || !pclCopies->bGetElement(static_cast<ISQLFilter*>(this), &p, nullptr)) return false;
    *ppiCopie = static_cast<ISQLFilter*>(p);
    return true;
  }
  void AddRefPosition(int nPosition) override { ++m_tabUtilisateurs[nPosition]; }
  void ReleasePosition(int nPosition) override { --m_tabUtilisateurs[nPosition]; }
  void ReleasePosition(int nPosition, int nNombre) override { m_tabUtilisateurs[nPosition] -= nNombre; }
  int nGetNbInterval() override { return static_cast<int>(pclGetTabInterval()->nNombre); }
  void xChangePlage(int nPlage) override { m_nPlage = nPlage; }
  bool bConditionDansFiltre() override { return false; }
  bool bPlageVide() override { return false; }
  void xLiberePosition_OBSOLETE(int) override {}
  int nGetVersionInterface() override { return 1; }
  void AddRefPositionCopyOfContext(CContext*, CHashTableBounce*, ICopyContextInfo*, ISQLFilter*, int nPosition) override {
    ++m_tabUtilisateurs[nPosition];
  }
  u32 dwGetIdFromObject() override { return 0; }
  // What the test sets: whether the parse key gives a sort item's order.
  bool vbParseKeyHasSameOrder(IItemData*, IItem*, int*) override { return m_bMemeOrdre; }
  bool m_bMemeOrdre = false;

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
  std::vector<std::vector<CFakeSQLInterval>> m_tabIntervalles;
  int m_nPlage = 0;
  std::wstring m_sSQL;
  bool m_bDoublons = false;
  // What its evaluation answers (or raises), its placing in its ranges,
  // and what it says of another access's condition.
  bool m_bEvalue = true;
  unsigned m_nErreurEvalue = 0;
  bool m_bReposition = false;
  // Failures foreign to the engine of its placing and of its intervals.
  bool m_bRepositionEchoue = false;
  bool m_bIntervallesEchouent = false;
  u32 m_nIntervalleReposition = 0;
  int m_nIgnore = 0;
  int m_nEvaluations = 0;
  int m_nRemplissages = 0;
  IHFilter* m_piHFilter = nullptr;  // the language filter it holds (the test's)
  std::vector<bool> m_tabResets;
  std::vector<ISQLFilter*> m_tabRepositions;
  // The keys it was told to browse.
  std::vector<std::wstring> m_tabClesDonnees;
  // Its copies for other contexts (the filter it was copied from), and for
  // each copy asked whether node requests were being copied then.
  std::vector<std::unique_ptr<CFakeSQLFilter>> m_tabCopies;
  CFakeSQLFilter* m_pclOriginal = nullptr;
  std::vector<bool> m_tabCopiesEnNoeud;
  bool m_bCopieEchoue = false;

  std::wstring m_sCle;
  // The mark the test gives the key's characters (0: none); a test that
  // writes m_sCle gives it another.
  u64 m_nMarqueCle = 0;
  int m_eOrdre = 1010;
  int m_nRef = 0;
  int m_nProchaine = 0;
  std::map<int, int> m_tabUtilisateurs;  // saved place -> its users
  std::vector<int> m_tabRetours;
  std::vector<std::pair<std::wstring, bool>> m_tabBascules;

 private:
  std::vector<ISQLInterval*> m_tabPointeurs;
  stTabInterval m_stTab;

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

// The SQL library's filter factory: it hands out the filters the test
// queued (one reference each), then none, and records what it was given.
class CFakeSQLFilterManager final : public ISQLFilterManager {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override { return ++m_nReleases, 0; }
  int AddRef() override { return 1; }
  void* pQueryProxy(int) override { return nullptr; }
  int nVersion() override { return 1; }
  ISQLFilter* piGetNewSQLFilter() override { return piGetNewSQLFilter(nullptr, nullptr); }
  ISQLParserInformation* pGetNewSQLParserInformation() override { return nullptr; }
  ISQLFilter* piGetNewSQLFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) override {
    m_tabDemandes.emplace_back(piGestionnaire, piAcces);
    if (m_tabFiltres.empty()) return nullptr;
    ISQLFilter* pi = m_tabFiltres.front();
    m_tabFiltres.erase(m_tabFiltres.begin());
    pi->AddRef();
    return pi;
  }
  std::vector<ISQLFilter*> m_tabFiltres;
  std::vector<std::pair<ITableManager*, IDataAccess*>> m_tabDemandes;
  int m_nReleases = 0;
};

}  // namespace vj::test
