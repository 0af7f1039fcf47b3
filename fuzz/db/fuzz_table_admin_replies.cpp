// A server's replies to the administration of a table through its access:
// the text of a journal history or a full-text check, the word list of a
// full-text index, and the two properties the server answers (generation
// number, password protection). The first input byte chooses the reader
// (bits 0 and 1) and the peer's texts (bit 2: UTF-8, function 106); the
// rest is the reply's body (its parts). Properties: a refused body leaves
// the output as it was; an accepted word list holds no more words than the
// body has bytes; a property's value is of its type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "util/any/CAny.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairAdminFuzz final : public IFoncSupported {
 public:
  explicit CPairAdminFuzz(bool b) : m_b(b) {}
  bool bIsFoncSupported(int n) const override { return n == kFONC_UNICODE && m_b; }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  bool m_b;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const CPairAdminFuzz clPair((pData[0] & 4) != 0);
  const u8* p = pData + 1;
  const u64 nCorps = n - 1;
  switch (pData[0] & 3) {
    case 0: {
      std::wstring s = L"garde";
      if (!CDataAccessQBClient::s_bLitTexteAdmin(&clPair, p, nCorps, &s)) Verifie(s == L"garde");
      else Verifie(s.size() <= nCorps);
      break;
    }
    case 1: {
      std::vector<std::wstring> tab = {L"garde"};
      if (!CDataAccessQBClient::s_bLitListeMots(&clPair, p, nCorps, &tab))
        Verifie(tab == std::vector<std::wstring>{L"garde"});
      else
        Verifie(tab.size() <= nCorps);
      break;
    }
    default: {
      const bool bGeneration = (pData[0] & 3) == 2;
      const u32 nRequete =
          bGeneration ? CDataAccessQBClient::kREQUETE_GENERATION : CDataAccessQBClient::kREQUETE_PROTEGE;
      CAny cl;
      if (CDataAccessQBClient::s_bLitPropriete(nRequete, p, nCorps, &cl)) Verifie(cl.nGetTypeCode() == (bGeneration ? 8 : 1));
      else Verifie(cl.nGetTypeCode() == CAny().nGetTypeCode());
      break;
    }
  }
  return 0;
}
