// The lines a server-manager service answers, the packed block of a
// server's log information and a source server's reply opening a copy to
// another server. The first input byte chooses: 0 a line (the rest, read
// as Windows-1252), 1 the log information block read in Windows-1252, 2 the
// same in UTF-8, 3 the reply (a u32 count of parts, each a u32 length and
// its bytes).
// Properties: a line's fields joined again by tabs give the line back;
// INFO gives one server per complete pair of fields from field 6 on, each
// the fields themselves; STATUS gives 1 or 2 exactly for the two texts,
// compared without case, else 0; a block is read or refused with 72326,
// never with room made beyond what its bytes can unpack to (the fuzzer's
// allocation limit traps that), and a text read is no longer than the
// length the block states; the reply is accepted exactly when its part 0
// is whole and holds 4 bytes or more, the handle then its first four and
// the transfer's values the rest, and a refused one changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CManagerCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/compress/BlocCompresse.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool FSM_bEgalSansCasse(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  return true;
}

void FSM_Ligne(const uint8_t* p, size_t n) {
  const std::wstring sLigne = CManagerCS::s_sDepuis1252(std::string(reinterpret_cast<const char*>(p), n));
  Verifie(sLigne.size() == n);
  const std::vector<std::wstring> tab = CManagerCS::s_tabChamps(sLigne);
  Verifie(!tab.empty());
  std::wstring sJoint;
  for (std::size_t i = 0; i < tab.size(); ++i) sJoint += (i == 0 ? L"" : L"\t") + tab[i];
  Verifie(sJoint == sLigne);
  const std::vector<CManagerCS::STServeur> tabS = CManagerCS::s_tabServeursInfo(sLigne);
  const std::size_t nPremier = CManagerCS::kPREMIER_SERVEUR;
  const std::size_t nPaires = tab.size() > nPremier + 1 ? (tab.size() - nPremier) / 2 : 0;
  Verifie(tabS.size() == nPaires);
  for (std::size_t i = 0; i < tabS.size(); ++i) {
    Verifie(tabS[i].sNom == tab[CManagerCS::kPREMIER_SERVEUR + 2 * i]);
    Verifie(tabS[i].sPort == tab[CManagerCS::kPREMIER_SERVEUR + 2 * i + 1]);
  }
  const int nEtat = CManagerCS::s_nEtat(sLigne);
  const int nAttendu = FSM_bEgalSansCasse(sLigne, L"STATUS\tRUNNING")   ? CManagerCS::kETAT_DEMARRE
                       : FSM_bEgalSansCasse(sLigne, L"STATUS\tSTOPPED") ? CManagerCS::kETAT_ARRETE
                                                                         : CManagerCS::kETAT_INCONNU;
  Verifie(nEtat == nAttendu);
  unsigned short nPort = 0;
  if (CManagerCS::s_bPort(sLigne, &nPort)) {
    Verifie(!sLigne.empty() && sLigne.size() <= 5);
    u32 nLu = 0;
    for (const wchar_t c : sLigne) {
      Verifie(c >= L'0' && c <= L'9');
      nLu = nLu * 10 + static_cast<u32>(c - L'0');
    }
    Verifie(nLu == nPort);
  }
}

void FSM_Bloc(const uint8_t* p, size_t n, unsigned int nCodePage) {
  STEnteteBloc st;
  const bool bEntete = blocpack::bLitEntete(p, n, st);
  try {
    const std::wstring s = CContext::s_xsTexteInfoLog(p, n, nCodePage);
    Verifie(bEntete);
    Verifie(s.size() <= st.dwTailleDecompressee);
  } catch (const CXError& cl) {
    Verifie(cl.nGetUserErrorCode() == 72326u);
  }
}

void FSM_InitSource(const uint8_t* p, size_t n) {
  u32 nHandle = 0xA5A5A5A5u;
  std::vector<u8> tab = {0x5A};
  const bool bLu = CQBClient::s_bLitInitSource(p, n, &nHandle, &tab);
  CVJBuffer clPartie;
  const bool bPartie = CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie) && clPartie.dwGetSize() >= 4;
  Verifie(bLu == bPartie);
  if (!bLu) {
    Verifie(nHandle == 0xA5A5A5A5u && tab.size() == 1 && tab[0] == 0x5A);
    return;
  }
  const u8* q = clPartie.pGetBuffer();
  Verifie(nHandle == (static_cast<u32>(q[0]) | static_cast<u32>(q[1]) << 8 | static_cast<u32>(q[2]) << 16 |
                      static_cast<u32>(q[3]) << 24));
  Verifie(tab.size() == clPartie.dwGetSize() - 4);
  Verifie(tab.empty() || std::memcmp(tab.data(), q + 4, tab.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  switch (pData[0]) {
    case 0:
      FSM_Ligne(pData + 1, n - 1);
      break;
    case 1:
      FSM_Bloc(pData + 1, n - 1, 1252);
      break;
    case 2:
      FSM_Bloc(pData + 1, n - 1, 65001);
      break;
    case 3:
      FSM_InitSource(pData + 1, n - 1);
      break;
    default:
      break;
  }
  return 0;
}
