// A notification of the server (pages to empty, lock states), read from any
// bytes; the first byte says whether the peer has the function that adds
// flags and a context id to each lock state.
// Properties: the reader never reads past the bytes; an accepted body,
// written back field by field, reads as the same notification (when its
// texts survive their own form).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CNotif.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool bTexteStable(const IFoncSupported* pi, const std::wstring& s) {
  CVJBuffer cl;
  CSerialiseClientServeur::SetSimpleString(pi, &cl, s.c_str());
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::wstring sRelu;
  return CSerialiseClientServeur::bGetSimpleString(pi, &cl, &sRelu) && sRelu == s && cl.dwGetReste() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  test::FakeFoncSupported clPair;
  if ((pData[0] & 1) == 0) clPair.Refuse(static_cast<int>(CNotif::kFONC_DRAPEAUX_BLOCAGE));
  const u8* p = pData + 1;
  const std::size_t nCorps = n - 1;
  CNotif cl;
  if (!cl.bLit(&clPair, p, nCorps)) return 0;
  CVJBuffer clEcrit;
  clEcrit << static_cast<u32>(cl.tabGetPages().size());
  for (const u32 nId : cl.tabGetPages()) clEcrit << nId;
  clEcrit << static_cast<u32>(cl.tabGetBlocages().size());
  const bool bDrapeaux = clPair.bIsFoncSupported(static_cast<int>(CNotif::kFONC_DRAPEAUX_BLOCAGE));
  for (const CNotif::STBlocage& st : cl.tabGetBlocages()) {
    CSerialiseClientServeur::SetSimpleString(&clPair, &clEcrit, st.sCache.c_str());
    clEcrit << st.nIdAcces << st.llNumero << st.byType << static_cast<u8>(st.bFichier ? 1 : 0);
    CSerialiseClientServeur::SetSimpleString(&clPair, &clEcrit, st.sQui.c_str());
    if (bDrapeaux) {
      clEcrit << st.byFlags;
      if ((st.byFlags & 2) != 0) clEcrit << st.nIdContexte;
    } else {
      Verifie(st.byFlags == 0 && st.nIdContexte == 0);
    }
  }
  // Written back, it reads as the same notification, unless one of its
  // texts does not survive its own form (the text layer's matter).
  bool bTextesStables = true;
  for (const CNotif::STBlocage& st : cl.tabGetBlocages())
    bTextesStables = bTextesStables && bTexteStable(&clPair, st.sCache) && bTexteStable(&clPair, st.sQui);
  if (!bTextesStables) return 0;
  CNotif clRelu;
  Verifie(clRelu.bLit(&clPair, clEcrit.pGetBuffer(), clEcrit.dwGetSize()));
  Verifie(clRelu.tabGetPages() == cl.tabGetPages() && clRelu.tabGetBlocages().size() == cl.tabGetBlocages().size());
  for (std::size_t i = 0; i < cl.tabGetBlocages().size(); ++i) {
    const CNotif::STBlocage& a = cl.tabGetBlocages()[i];
    const CNotif::STBlocage& b = clRelu.tabGetBlocages()[i];
    Verifie(a.sCache == b.sCache && a.nIdAcces == b.nIdAcces && a.llNumero == b.llNumero && a.byType == b.byType &&
            a.bFichier == b.bFichier && a.sQui == b.sQui && a.byFlags == b.byFlags && a.nIdContexte == b.nIdContexte);
  }
  return 0;
}
