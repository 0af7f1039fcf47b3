// The text of a server's reply to a list of its tables: the reply's body
// (a u32 count of parts, each part a u32 length and its bytes) whose part 0
// holds the text as a nullable string, UTF-8 when the first input byte is
// odd, else Windows-1252. Properties: a refused reply gives no text; an
// accepted one gives no text or a non-empty one, which written back in the
// same form is accepted again (and, in UTF-8, read back the same).
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairListeFuzz final : public IFoncSupported {
 public:
  explicit CPairListeFuzz(bool b) : m_bUnicode(b) {}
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
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  if (!CQBClient::s_bLitTexteReponse(bUnicode, pData + 1, n - 1, &psz)) {
    Verifie(psz == nullptr);
    return 0;
  }
  Verifie(psz == nullptr || *psz != 0);
  const std::wstring s = psz != nullptr ? psz : L"";
  // The same text as a server would send it.
  const CPairListeFuzz clPair(bUnicode);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CSerialiseClientServeur::SetNullableString(&clPair, clCorps.pclGetBufferPourAjoutPartie(), psz);
  Verifie(clCorps.bFinBufferPourAjoutPartie());
  Verifie(clCorps.bTermineSerialisation());
  delete[] psz;
  wchar_t* psz2 = nullptr;
  Verifie(CQBClient::s_bLitTexteReponse(bUnicode, clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize(),
                                        &psz2));
  if (bUnicode) Verifie(s == (psz2 != nullptr ? psz2 : L""));
  delete[] psz2;
  return 0;
}
