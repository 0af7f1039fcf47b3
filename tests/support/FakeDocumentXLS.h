// CFakeDocumentXLS: a spreadsheet document that a test fills with rows of
// cells (texts; an absent cell cannot be read), served by CFakeLibShop as
// object 1 of component 46. It opens only the file name it is given (any
// other fails) and counts opens, closes and the references taken and given back (the
// shop hands it out without taking one).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "include/IDocumentXLS.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj::test {

class CFakeDocumentXLS final : public IDocumentXLS {
 public:
  using Ligne = std::vector<std::optional<std::wstring>>;

  std::wstring m_sFichier;           // the only file that opens
  int m_nFeuille = 1;                // the only sheet there is
  std::vector<Ligne> m_tabLignes;
  int m_nPrises = 0, m_nLiberations = 0, m_nOuvertures = 0, m_nFermetures = 0;

  void vAddRef() override { ++m_nPrises; }
  void vRelease() override { ++m_nLiberations; }
  // A refusal fills no error: the caller gives its own.
  bool vbOuvre(const wchar_t* pszFichier, void*, CXError*) override {
    if (pszFichier == nullptr || m_sFichier != pszFichier) return false;
    ++m_nOuvertures;
    return true;
  }
  bool vbChoisitFeuille(int nFeuille, CXError*) override { return nFeuille == m_nFeuille; }
  int vnGetNbLignes() override {
    if (m_fnALaLecture) m_fnALaLecture();
    return static_cast<int>(m_tabLignes.size());
  }
  // Called when the rows are counted: what a test looks at while the
  // import runs.
  std::function<void()> m_fnALaLecture;
  bool vbLitCellule(int nLigne, int nColonne, CAny* pclValeur) override {
    if (nLigne < 0 || nColonne < 0 || static_cast<std::size_t>(nLigne) >= m_tabLignes.size()) return false;
    const Ligne& t = m_tabLignes[static_cast<std::size_t>(nLigne)];
    if (static_cast<std::size_t>(nColonne) >= t.size() || !t[static_cast<std::size_t>(nColonne)]) return false;
    const std::wstring& s = *t[static_cast<std::size_t>(nColonne)];
    const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
    pclValeur->__SetType(16);
    pclValeur->pclGetKind()->SetValue(&cl);
    pclValeur->SetFlags(0);
    return true;
  }
  void vFerme() override { ++m_nFermetures; }
};

}  // namespace vj::test
