// A client/server message body as received, unpacked by the engine manager:
// any bytes in the work area. Properties: a refused body leaves its size as
// it was; an accepted one fills exactly the length its block states, and
// packs and unpacks back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/clientserver/CBufferCom.h"
#include "db/manager/CQBManager.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  static CQBManager* s_pclManager = new CQBManager();
  CBufferCom clRecu;
  clRecu.VerifieTailleBufferZ(nTaille);
  if (nTaille > 0) std::memcpy(clRecu.pbyGetTravail(), pData, nTaille);
  unsigned int n = static_cast<unsigned int>(nTaille);
  try {
    s_pclManager->UnCompress(&clRecu, &n);
  } catch (const CXError&) {
    Verifie(n == nTaille);
    return 0;
  }
  Verifie(n <= clRecu.nGetTailleDonnees());
  const std::vector<u8> tab(clRecu.pbyGetDonnees(), clRecu.pbyGetDonnees() + n);
  CBufferCom clEnvoye;
  clEnvoye.VerifieTailleBuffer(n);
  if (n > 0) std::memcpy(clEnvoye.pbyGetDonnees(), tab.data(), n);
  unsigned int nPacke = n;
  s_pclManager->Compress(&clEnvoye, &nPacke, 0);
  CBufferCom clRetour;
  clRetour.VerifieTailleBufferZ(nPacke);
  std::memcpy(clRetour.pbyGetTravail(), clEnvoye.pbyGetTravail(), nPacke);
  s_pclManager->UnCompress(&clRetour, &nPacke);
  Verifie(nPacke == n);
  Verifie(n == 0 || std::memcmp(clRetour.pbyGetDonnees(), tab.data(), n) == 0);
  return 0;
}
