// Text arguments of the string built-ins for their tests: a text of each
// kind held for the test's life, its view, lists of views ended by a view of
// kind 0, and the text of a result read back whatever its kind.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "include/STManipAUB.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj::test {

class CVuesTexte {
 public:
  const STManipAUB* W(const wchar_t* psz, u32 nExtra = 0) {
    m_tabW.emplace_back(psz);
    return Vue(m_tabW.back().pszGetBuffer(), STManipAUB::kUnicode, nExtra);
  }
  const STManipAUB* A(const char* psz, u32 nExtra = 0) {
    m_tabA.emplace_back(psz);
    return Vue(m_tabA.back().pszGetBuffer(), STManipAUB::kAnsi, nExtra);
  }
  // Texts of a given length, characters of code 0 included.
  const STManipAUB* W(const std::wstring& s) {
    m_tabW.emplace_back(s.data(), static_cast<int>(s.size()));
    return Vue(m_tabW.back().pszGetBuffer(), STManipAUB::kUnicode, 0);
  }
  const STManipAUB* A(const std::string& s) {
    m_tabA.emplace_back(s.data(), static_cast<int>(s.size()));
    return Vue(m_tabA.back().pszGetBuffer(), STManipAUB::kAnsi, 0);
  }
  const STManipAUB* B(const std::string& s) {
    m_tabB.emplace_back(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    return Vue(m_tabB.back().pbyGetBuffer(), STManipAUB::kBinaire, 0);
  }
  // A view of another kind (not a text for the built-ins).
  const STManipAUB* Autre() { return Vue(nullptr, 8, 0); }
  // A list of views (copied) ended by a view of kind 0; the address of the
  // cell that holds the list, as the machine hands it.
  STManipAUB* const* Liste(std::initializer_list<const STManipAUB*> tab) {
    std::vector<STManipAUB>& v = m_tabListes.emplace_back();
    for (const STManipAUB* p : tab) v.push_back(*p);
    v.push_back(STManipAUB{});
    m_tabCellules.push_back(v.data());
    return &m_tabCellules.back();
  }

 private:
  const STManipAUB* Vue(const void* p, u16 nType, u32 nExtra) {
    STManipAUB& st = m_tabVues.emplace_back();
    st.pValeur = p;
    st.nType = nType;
    st.qwReserve = nExtra;
    return &st;
  }
  std::deque<CXYString<wchar_t>> m_tabW;
  std::deque<CXYString<char>> m_tabA;
  std::deque<CKLBIN> m_tabB;
  std::deque<STManipAUB> m_tabVues;
  std::deque<std::vector<STManipAUB>> m_tabListes;
  std::deque<STManipAUB*> m_tabCellules;
};

// The text of a result of any kind as UTF-32 (8-bit kinds byte by byte).
inline std::wstring sTexte(const CResultatStub& cl) {
  switch (cl.m_eGenre) {
    case CResultatStub::CHAINE:
      return std::wstring(cl.m_strChaine.pszGet(), static_cast<std::size_t>(cl.m_strChaine.bEstVide() ? 0 : cl.m_strChaine.nGetLongueur()));
    case CResultatStub::CHAINE_A: {
      std::wstring s;
      const int n = cl.m_strChaineA.bEstVide() ? 0 : cl.m_strChaineA.nGetLongueur();
      for (int i = 0; i < n; ++i) s += static_cast<wchar_t>(static_cast<unsigned char>(cl.m_strChaineA.pszGet()[i]));
      return s;
    }
    case CResultatStub::BINAIRE: {
      std::wstring s;
      for (int i = 0; i < cl.m_clBinaire.nGetTaille(); ++i) s += static_cast<wchar_t>(cl.m_clBinaire.pbyGet()[i]);
      return s;
    }
    case CResultatStub::TEXTE_C: {
      std::wstring s;
      if (cl.m_nCode == 110) {
        for (const auto* p = static_cast<const wchar_t*>(cl.m_pTexte); *p != 0; ++p) s += *p;
      } else {
        for (const auto* p = static_cast<const unsigned char*>(cl.m_pTexte); *p != 0; ++p) s += static_cast<wchar_t>(*p);
      }
      return s;
    }
    default:
      return L"";
  }
}

}  // namespace vj::test
