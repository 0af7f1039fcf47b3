// The replies of a server to the lists of files that open and close several
// tables at once. The first input byte picks the reader: even, the body of
// an open list (its parts, each read as an entry head); odd, the part of a
// close list. Properties: the parts found lie inside the body, in order and
// cover it exactly; an accepted close part lists no id 0 and takes the
// error of its first failed entry; a refused one never crashes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CListesFichiersCS.h"
#include "db/module/CXErrorModule7.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  CVJBuffer cl;
  if (n > 1) cl.Set(pData + 1, static_cast<unsigned long>(n - 1));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if ((pData[0] & 1) == 0) {
    std::vector<CListesFichiersCS::STPartie> tab;
    if (!CListesFichiersCS::bLitParties(cl, &tab)) return 0;
    u64 o = 4;
    for (const CListesFichiersCS::STPartie& st : tab) {
      Verifie(st.nOffset == o + 4);
      o = st.nOffset + st.nTaille;
      Verifie(o <= cl.dwGetSize());
      CVJBuffer clPartie;
      CListesFichiersCS::LitPartie(cl, st, &clPartie);
      Verifie(clPartie.dwGetSize() == st.nTaille);
      u32 nId = 0;
      bool bEchec = false;
      _CXErrorModule7 clErreur;
      if (CListesFichiersCS::bLitEnteteOuverture(&clPartie, &nId, &bEchec, &clErreur) && bEchec) {
        Verifie(clErreur.nGetUserErrorCode() != 0 || clErreur.dwGetSystemErrorCode() != 0);
      }
    }
    Verifie(o == cl.dwGetSize());
    return 0;
  }
  std::vector<CListesFichiersCS::STFermeture> tab;
  _CXErrorModule7 clErreur;
  if (!CListesFichiersCS::bLitReponseFermeture(&cl, &tab, &clErreur)) return 0;
  bool bEchec = false;
  for (const CListesFichiersCS::STFermeture& st : tab) {
    Verifie(st.nId != 0);
    bEchec = bEchec || st.bEchec;
  }
  Verifie(bEchec == (clErreur.nGetUserErrorCode() != 0 || clErreur.dwGetSystemErrorCode() != 0));
  return 0;
}
