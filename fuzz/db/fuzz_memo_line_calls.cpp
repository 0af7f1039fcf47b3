// The server's calls that prepare a view's memo lines (1005, a memo's
// first block and description; 1006, a further block): the first input
// byte chooses the call (bit 0: 1006); the rest is the call's data.
// Properties: a call is read or refused, never past its bytes; a block read
// lies within the memo's announced size and within the data; a 1005 read
// holds a description message whose part 0 reads; reading again gives the
// same.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/VueServeurFormats.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const bool bBloc = (pData[0] & 0x01) != 0;
  const u8* p = pData + 1;
  const std::size_t nReste = n - 1;
  vueserveur::STAppelMemo st;
  const bool bLu = bBloc ? vueserveur::bLitAppelBlocMemo(p, nReste, &st) : vueserveur::bLitAppelMemo(p, nReste, &st);
  if (!bLu) {
    Verifie(st.pbyBloc == nullptr && st.nBloc == 0);
    return 0;
  }
  Verifie(st.nOffset <= st.nTotal && st.nBloc <= st.nTotal - st.nOffset);
  Verifie(st.pbyBloc >= p && st.pbyBloc + st.nBloc <= p + nReste);
  if (!bBloc) {
    Verifie(st.pbyDescription + st.nDescription == p + nReste);
    CVJBuffer cl;
    Verifie(CCorpsClientServeur::s_bLitPartie(st.pbyDescription, st.nDescription, 0, &cl));
  }
  vueserveur::STAppelMemo st2;
  Verifie((bBloc ? vueserveur::bLitAppelBlocMemo(p, nReste, &st2) : vueserveur::bLitAppelMemo(p, nReste, &st2)) &&
          st2.nLigne == st.nLigne && st2.nBloc == st.nBloc && st2.nTotal == st.nTotal);
  return 0;
}
