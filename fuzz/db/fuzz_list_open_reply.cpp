// A server's open result for one access of a list of tables (its server
// access id, then the table binding when its byte is 1): the first input
// byte refuses the server's Unicode texts (bit 0); the rest is the
// result. Properties: it is read or refused, never past its bytes; a
// refused one leaves the result as it was; one read has a server access id
// and, with its binding, a table description; reading again gives the same.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/IFoncSupported.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x01) != 0) clPeer.Refuse(IFoncSupported::kFONC_UNICODE);
  const auto Lit = [&](CDataAccessQBClient::STOuvertureListe* pst) {
    CVJBuffer cl;
    if (n > 1) cl.Set(pData + 1, static_cast<unsigned long>(n - 1));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    return CDataAccessQBClient::s_bLitOuvertureListe(&clPeer, &cl, CDataAccessQBClient::kOBJETS_ETENDUS, pst);
  };
  CDataAccessQBClient::STOuvertureListe st;
  st.nIdServeur = 7;
  if (!Lit(&st)) {
    Verifie(st.nIdServeur == 7 && !st.bLiaison && st.clDesc.bVide());
    return 0;
  }
  Verifie(st.nIdServeur != 0);
  Verifie(!st.bLiaison || st.clDesc.pclGetTableDesc() != nullptr);
  CDataAccessQBClient::STOuvertureListe st2;
  Verifie(Lit(&st2) && st2.nIdServeur == st.nIdServeur && st2.bLiaison == st.bLiaison && st2.sCle == st.sCle);
  return 0;
}
