// A server's answer to a server access's reconnection part, after a first
// byte whose low bit says whether the server takes UTF-8 texts (function
// 106): a u32 new number, the cache key, two more texts. Properties: an
// answer is taken only when it holds the number and three whole texts; a
// refused one gives nothing; a taken one gives the answer's first u32 and,
// a key of no more characters than its bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/clientserver/IFoncSupported.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairFuzz final : public IFoncSupported {
 public:
  explicit CPairFuzz(bool bUnicode) : m_bUnicode(bUnicode) {}
  bool bIsFoncSupported(int n) const override { return m_bUnicode && n == kFONC_UNICODE; }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  bool m_bUnicode;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const bool bUnicode = (pData[0] & 1) != 0;
  const CPairFuzz clPair(bUnicode);
  const uint8_t* p = pData + 1;
  const size_t nReste = n - 1;
  u32 nId = 0xDEADBEEF;
  std::wstring sCle = L"avant";
  const bool bLu = CDataAccessQBClient::s_bLitReponseReconnexion(&clPair, p, nReste, &nId, &sCle);
  // The texts end at zero bytes: three of them after the number.
  size_t nZeros = 0;
  for (size_t i = 4; i < nReste; ++i) nZeros += p[i] == 0 ? 1 : 0;
  if (!bLu) {
    Verifie(nId == 0xDEADBEEF && sCle == L"avant");
    return 0;
  }
  Verifie(nReste >= 4 && nZeros >= 3);
  Verifie(nId == (static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
                  static_cast<u32>(p[3]) << 24));
  // At most one character per byte of the key (bytes Windows-1252 leaves
  // undefined are dropped), never a zero inside.
  size_t nOctets = 0;
  while (p[4 + nOctets] != 0) ++nOctets;
  if (!bUnicode) Verifie(sCle.size() <= nOctets);
  Verifie(sCle.find(L'\0') == std::wstring::npos);
  return 0;
}
