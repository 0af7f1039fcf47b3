// History views answered from a script: the rows of the one view (oldest
// first, each an item -> value map; a missing key is an item the view
// lacks, a null entry a null value), the items the description has, and a
// failure on demand. It keeps what it was asked, for the test to check.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/module/ErreursQB.h"
#include "include/IHistoryViews.h"

namespace vj::test {

class FakeHistoryViews : public IHistoryViews {
 public:
  using Ligne = std::map<std::wstring, std::optional<std::wstring>>;

  std::vector<std::wstring> tabItems;  // the items the description has
  std::vector<Ligne> tabLignes;        // oldest first
  unsigned int nErreurCreation = 0;    // raised by the view's creation
  unsigned int nErreurLecture = 0;     // raised when reading past this many rows
  std::size_t nLecturesAvantErreur = 0;
  // What was asked.
  std::wstring sFichier, sNomLogique, sVue, sColonnes, sTri, sCondition;

  std::unique_ptr<IHistoryDescription> vxpiDescribe(const wchar_t* pszFichier, const wchar_t* pszNomLogique,
                                                    const wchar_t* /*pszMotDePasse*/) override {
    sFichier = pszFichier;
    sNomLogique = pszNomLogique;
    return std::make_unique<Description>(this);
  }

 private:
  class Vue : public IHistoryView {
   public:
    explicit Vue(FakeHistoryViews* p) : m_p(p) {}
    bool vxbLast() override {
      m_n = m_p->tabLignes.size();
      return bLu();
    }
    bool vxbPrevious() override { return bLu(); }
    eVALEUR veGetValue(const wchar_t* pszItem, std::wstring* psTexte, std::vector<std::uint8_t>* /*ptab*/,
                       bool* pbBinaire) override {
      *pbBinaire = false;
      const Ligne& l = m_p->tabLignes[m_n];
      auto it = l.find(pszItem);
      if (it == l.end()) return ABSENTE;
      if (!it->second.has_value()) return NULLE;
      *psTexte = *it->second;
      return VALEUR;
    }

   private:
    bool bLu() {
      if (m_p->nErreurLecture != 0 && m_nLus++ >= m_p->nLecturesAvantErreur) xThrowError(99, 1, m_p->nErreurLecture);
      if (m_n == 0) return false;
      --m_n;
      return true;
    }
    FakeHistoryViews* m_p;
    std::size_t m_n = 0;
    std::size_t m_nLus = 0;
  };

  class Description : public IHistoryDescription {
   public:
    explicit Description(FakeHistoryViews* p) : m_p(p) {}
    bool vbHasItem(const wchar_t* pszItem) override {
      for (const std::wstring& s : m_p->tabItems)
        if (s == pszItem) return true;
      return false;
    }
    std::unique_ptr<IHistoryView> vxpiCreateView(const wchar_t* pszNom, const wchar_t* pszItems, const wchar_t* pszTri,
                                                 const wchar_t* pszCondition) override {
      m_p->sVue = pszNom;
      m_p->sColonnes = pszItems;
      m_p->sTri = pszTri;
      m_p->sCondition = pszCondition;
      if (m_p->nErreurCreation != 0) xThrowError(99, 2, m_p->nErreurCreation);
      return std::make_unique<Vue>(m_p);
    }

   private:
    FakeHistoryViews* m_p;
  };
};

}  // namespace vj::test
