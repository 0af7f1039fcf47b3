// CTabValParser: the value table of a normalised statement text: one entry
// (CValParser) per value the text stands for, with its place in the text
// (start and length, absolute in the whole text), a third word (0 for
// columns), and the column and table it belongs to. The table owns its
// entries. Not thread-safe: it belongs to the text being built.
#pragma once

#include <memory>
#include <vector>

#include "util/any/CAny.h"
#include "util/strings/CTString.h"

namespace vj {

struct CValParser {
  CAny clValeur;
  i32 nDebut = 0;
  i32 nLongueur = 0;
  i32 nMot = 0;
  CTString sColonne;
  CTString sTable;
};

class CTabValParser {
 public:
  CTabValParser() = default;
  CTabValParser(const CTabValParser&) = delete;
  CTabValParser& operator=(const CTabValParser&) = delete;

  // Appends an entry; the table owns it.
  CValParser* pclAjoute() {
    m_tab.push_back(std::make_unique<CValParser>());
    return m_tab.back().get();
  }
  int nGetNombre() const { return static_cast<int>(m_tab.size()); }
  CValParser* operator[](int i) const { return m_tab[static_cast<std::size_t>(i)].get(); }

 private:
  std::vector<std::unique_ptr<CValParser>> m_tab;
};

}  // namespace vj
