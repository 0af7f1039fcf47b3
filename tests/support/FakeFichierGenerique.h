// An analysis file of the editing host as the SQL library's edit-time
// binders see it (include/IFichierGenerique.h), its items and full-text
// indexes set by the test; it counts the references its lookups give and
// those given back, so that a test can check that every item was released.
//
//   test::CFakeFichierGenerique f(L"CLIENT");
//   f.Ajoute(L"NOM").eType = 2;
//   CCorrecteurExpressionEdit binder(&errors, &f);
//   ...
//   EXPECT_EQ(f.nReferencesTenues(), 0);
#pragma once

#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "include/IFichierGenerique.h"
#include "include/IIndexFullTextGenerique.h"
#include "include/IRubriqueGenerique.h"
#include "util/containers/CTTableau.h"
#include "util/strings/StringCompare.h"

namespace vj::test {

class CFakeRubriqueGenerique final : public IRubriqueGenerique {
 public:
  explicit CFakeRubriqueGenerique(const wchar_t* psz, int* pnTenues) : sNom(psz), m_pnTenues(pnTenues) {}
  void Release() override { --*m_pnTenues; }
  int nGetEtat() const override { return nEtat; }
  const wchar_t* pszGetNom() const override { return sNom.c_str(); }
  u32 eGetType() const override { return eType; }
  u16 wGetTaille() const override { return wTaille; }
  u16 wGetGenreCle() const override { return wGenreCle; }
  i64 llGetIdentifiant() const override { return llId; }
  i16 nGetDimension() const override { return nDimension; }
  bool bEstCleComposee() const override { return bComposee; }
  int nGetNbChiffreEntier() const override { return nEntier; }
  int nGetNbChiffreDecimal() const override { return nDecimal; }
  bool bEstCalculee() const override { return bCalculee; }
  u32 dwGetOptionsCle() const override { return dwOptions; }
  i64 llGetIdentifiantType() const override { return llIdType; }
  bool bEstHorodatage(u8* pb1, u8* pb2) const override {
    if (pb1 != nullptr) *pb1 = 0;
    if (pb2 != nullptr) *pb2 = 0;
    return bHorodatage;
  }
  CFakeRubriqueGenerique* pclDonne() {
    ++*m_pnTenues;
    return this;
  }

  std::wstring sNom;
  int nEtat = 0;
  u32 eType = 2;
  u16 wTaille = 10;
  u16 wGenreCle = 0;
  i64 llId = 0;
  i16 nDimension = 1;
  bool bComposee = false;
  int nEntier = 0;
  int nDecimal = 0;
  bool bCalculee = false;
  u32 dwOptions = 0;
  i64 llIdType = 0;
  bool bHorodatage = false;

 private:
  int* m_pnTenues;
};

class CFakeIndexFullTextGenerique final : public IIndexFullTextGenerique {
 public:
  explicit CFakeIndexFullTextGenerique(int* pnTenues) : m_pnTenues(pnTenues) {}
  void Release() override { --*m_pnTenues; }
  const CTTableau<long long>* pclGetListeRubrique() const override { return &tabRubriques; }
  CFakeIndexFullTextGenerique* pclDonne() {
    ++*m_pnTenues;
    return this;
  }
  CTTableau<long long> tabRubriques{4, 0};

 private:
  int* m_pnTenues;
};

class CFakeFichierGenerique final : public IFichierGenerique {
 public:
  explicit CFakeFichierGenerique(const wchar_t* psz) : sNom(psz) {}
  CFakeFichierGenerique(const CFakeFichierGenerique&) = delete;
  CFakeFichierGenerique& operator=(const CFakeFichierGenerique&) = delete;

  // A new item of that name (text of 10 characters until the test says).
  CFakeRubriqueGenerique& Ajoute(const wchar_t* psz) {
    m_tabRubriques.emplace_back(psz, &m_nTenues);
    return m_tabRubriques.back();
  }
  // A new full-text index (its item identifiers set by the test).
  CFakeIndexFullTextGenerique& AjouteIndex(const wchar_t* psz) {
    m_tabNomsIndex.emplace_back(psz);
    m_tabIndex.emplace_back(&m_nTenues);
    return m_tabIndex.back();
  }
  // References given by lookups and not given back (the file's own too).
  int nReferencesTenues() const { return m_nTenues; }

  void Release() override { --m_nTenues; }
  int nGetEtat() const override { return nEtat; }
  const wchar_t* pszGetNom() const override { return sNom.c_str(); }
  u16 wGetNbRubrique() const override { return static_cast<u16>(m_tabRubriques.size()); }
  bool bRubriqueExiste(const wchar_t* psz) const override { return __nRang(psz) >= 0; }
  IRubriqueGenerique* piGetRubrique(const wchar_t* psz) override {
    const int n = __nRang(psz);
    return n >= 0 ? m_tabRubriques[static_cast<std::size_t>(n)].pclDonne() : nullptr;
  }
  IRubriqueGenerique* piGetRubriqueRang(u16 n) override {
    return n < m_tabRubriques.size() ? m_tabRubriques[n].pclDonne() : nullptr;
  }
  int nGetNbIndexFullText() const override { return static_cast<int>(m_tabIndex.size()); }
  IIndexFullTextGenerique* piGetIndexFullText(int n) override {
    return n >= 0 && n < static_cast<int>(m_tabIndex.size()) ? m_tabIndex[static_cast<std::size_t>(n)].pclDonne()
                                                              : nullptr;
  }
  bool bIndexFullTextExiste(const wchar_t* psz, int) const override {
    for (const std::wstring& s : m_tabNomsIndex) {
      if (STR_nCompareW(s.c_str(), psz != nullptr ? psz : L"", 3) == 0) return true;
    }
    return false;
  }

  std::wstring sNom;
  int nEtat = 0;

 private:
  // Item names are compared ignoring case and accents, as the host does.
  int __nRang(const wchar_t* psz) const {
    for (std::size_t i = 0; i < m_tabRubriques.size(); ++i) {
      if (STR_nCompareW(m_tabRubriques[i].sNom.c_str(), psz != nullptr ? psz : L"", 3) == 0)
        return static_cast<int>(i);
    }
    return -1;
  }

  // Deques: the items keep their places as more are added.
  std::deque<CFakeRubriqueGenerique> m_tabRubriques;
  std::deque<CFakeIndexFullTextGenerique> m_tabIndex;
  std::vector<std::wstring> m_tabNomsIndex;
  int m_nTenues = 0;
};

}  // namespace vj::test
