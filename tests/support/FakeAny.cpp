#include "tests/support/FakeAny.h"

namespace vj {

CAny CAny::Entier(u16 nType, u64 valeur) {
  CAny a;
  a.m_nType = nType;
  a.m_qwValeur = valeur;
  return a;
}

CAny CAny::Texte(const CXYString<wchar_t>& s) {
  CAny a;
  a.m_nType = STManipAUB::kUnicode;
  a.m_sLarge = s;
  return a;
}

CAny CAny::Texte(const CXYString<char>& s) {
  CAny a;
  a.m_nType = STManipAUB::kAnsi;
  a.m_sAnsi = s;
  return a;
}

CAny CAny::Binaire(const CKLBIN& b) {
  CAny a;
  a.m_nType = STManipAUB::kBinaire;
  a.m_bin = b;
  return a;
}

int CAny::nGetBYTE(unsigned char& byte) const {
  u64 v;
  switch (m_nType) {
    case 2: case 6:
      byte = static_cast<unsigned char>(m_qwValeur);
      return 0;
    case 3: case 7: v = m_qwValeur & 0xFFFFu; break;
    case 4: case 8: v = m_qwValeur & 0xFFFFFFFFu; break;
    case 5: case 9: case 14: v = m_qwValeur; break;
    default: return 115;
  }
  if (v > 255) return 115;
  byte = static_cast<unsigned char>(v);
  return 0;
}

int CAny::nGetManipAUB(STManipAUB* view) const {
  const void* p;
  switch (m_nType) {
    case STManipAUB::kUnicode: p = m_sLarge.bEstVide() ? nullptr : m_sLarge.pszGet(); break;
    case STManipAUB::kAnsi: p = m_sAnsi.bEstVide() ? nullptr : m_sAnsi.pszGet(); break;
    case STManipAUB::kBinaire: p = m_bin.pbyGet(); break;
    default: return 105;
  }
  view->pValeur = p;
  view->nType = m_nType;
  view->qwReserve = 0;
  return 0;
}

int STTabAny_nGetBYTE(const STTabAny& values, int i, unsigned char& byte) { return values.pclTab[i].nGetBYTE(byte); }

}  // namespace vj
