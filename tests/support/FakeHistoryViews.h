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
  // Other files (backups): their own rows and items; a file whose
  // description raises nErreurDescription.
  std::map<std::wstring, std::vector<Ligne>> tabLignesDe;
  std::map<std::wstring, std::vector<std::wstring>> tabItemsDe;
  std::wstring sFichierEnErreur;
  unsigned int nErreurDescription = 0;
  // What was asked (the last step's), and every file and view in order.
  std::wstring sFichier, sNomLogique, sVue, sColonnes, sTri, sCondition;
  std::vector<std::wstring> tabFichiers, tabVues, tabColonnes;

  std::unique_ptr<IHistoryDescription> vxpiDescribe(const wchar_t* pszFichier, const wchar_t* pszNomLogique,
                                                    const wchar_t* /*pszMotDePasse*/) override {
    sFichier = pszFichier;
    sNomLogique = pszNomLogique;
    tabFichiers.push_back(sFichier);
    if (nErreurDescription != 0 && sFichier == sFichierEnErreur) xThrowError(99, 3, nErreurDescription);
    auto itL = tabLignesDe.find(sFichier);
    auto itI = tabItemsDe.find(sFichier);
    return std::make_unique<Description>(this, itL != tabLignesDe.end() ? &itL->second : &tabLignes,
                                         itI != tabItemsDe.end() ? &itI->second : &tabItems);
  }

 private:
  class Vue : public IHistoryView {
   public:
    Vue(FakeHistoryViews* p, const std::vector<Ligne>* ptab) : m_p(p), m_ptab(ptab) {}
    bool vxbLast() override {
      m_n = m_ptab->size();
      return bLu();
    }
    bool vxbPrevious() override { return bLu(); }
    eVALEUR veGetValue(const wchar_t* pszItem, std::wstring* psTexte, std::vector<std::uint8_t>* /*ptab*/,
                       bool* pbBinaire) override {
      *pbBinaire = false;
      const Ligne& l = (*m_ptab)[m_n];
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
    const std::vector<Ligne>* m_ptab;
    std::size_t m_n = 0;
    std::size_t m_nLus = 0;
  };

  class Description : public IHistoryDescription {
   public:
    Description(FakeHistoryViews* p, const std::vector<Ligne>* ptabLignes, const std::vector<std::wstring>* ptabItems)
        : m_p(p), m_ptabLignes(ptabLignes), m_ptabItems(ptabItems) {}
    bool vbHasItem(const wchar_t* pszItem) override {
      for (const std::wstring& s : *m_ptabItems)
        if (s == pszItem) return true;
      return false;
    }
    std::unique_ptr<IHistoryView> vxpiCreateView(const wchar_t* pszNom, const wchar_t* pszItems, const wchar_t* pszTri,
                                                 const wchar_t* pszCondition) override {
      m_p->sVue = pszNom;
      m_p->sColonnes = pszItems;
      m_p->sTri = pszTri;
      m_p->sCondition = pszCondition;
      m_p->tabVues.push_back(m_p->sVue);
      m_p->tabColonnes.push_back(m_p->sColonnes);
      if (m_p->nErreurCreation != 0) xThrowError(99, 2, m_p->nErreurCreation);
      return std::make_unique<Vue>(m_p, m_ptabLignes);
    }

   private:
    FakeHistoryViews* m_p;
    const std::vector<Ligne>* m_ptabLignes;
    const std::vector<std::wstring>* m_ptabItems;
  };
};

}  // namespace vj::test
