#include "util/compress/CCompresseur.h"

namespace vj {

// Constant-initialised, so that it is usable from any other static object's
// constructor whatever the order in which the library's files start.
constinit CZLWCompresseur CCompresseur::ms_clCompresseurZLW;

CCompresseur::CCompresseur(int nMethode)
    : m_pclCompresseur(&ms_clCompresseurZLW), m_byMethode(nMethode != 0 ? kBLOC_METHODE_LZW : kBLOC_METHODE_COPIE) {}

void CCompresseur::ChangeMethodeCompression(int nMethode) {
  if (nMethode == 0 && m_pclCompresseur != nullptr) return;
  m_pclCompresseur = &ms_clCompresseurZLW;
  m_byMethode = nMethode != 0 ? kBLOC_METHODE_LZW : kBLOC_METHODE_COPIE;
}

u32 CCompresseur::dwCompression() {
  return m_pclCompresseur->dwCompression(m_pEntree, m_nTailleEntree, m_pSortie, m_nTailleSortie);
}

u32 CCompresseur::dwDecompression(int /*nType*/) {
  return m_pclCompresseur->dwDecompression(m_pEntree, m_nTailleEntree, m_pSortie, m_nTailleSortie);
}

}  // namespace vj
