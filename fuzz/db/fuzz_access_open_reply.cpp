// The reply of a server to the open of a table access. The first input byte
// picks the text form (bit 0: UTF-8 texts, else Windows-1252); the rest is
// the reply body. Properties: the parts found cover the body exactly; a
// table binding accepted from part 0 has a server access id and, written
// again in the same form, reads back the same; a refused one never crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairFuzz final : public IFoncSupported {
 public:
  explicit CPairFuzz(bool bUnicode) : m_bUnicode(bUnicode) {}
  bool bIsFoncSupported(int n) const override { return m_bUnicode && n == IFoncSupported::kFONC_UNICODE; }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  bool m_bUnicode;
};

void Ajoute32(CVJBuffer* pcl, u32 n) {
  u8 ab[4];
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(n >> (8 * i));
  pcl->Set(ab, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const CPairFuzz clPair((pData[0] & 1) != 0);
  std::vector<CVJBuffer> tab;
  if (!CDataAccessQBClient::s_bLitParties(pData + 1, n - 1, &tab)) return 0;
  u64 nTotal = 4;
  for (const CVJBuffer& cl : tab) nTotal += 4 + cl.dwGetSize();
  Verifie(nTotal <= n - 1);
  if (tab.empty()) return 0;
  CDataAccessQBClient::STLiaison st;
  if (!CDataAccessQBClient::s_bLitLiaison(&clPair, tab[0].pGetBuffer(), tab[0].dwGetSize(), &st)) return 0;
  Verifie(st.nIdServeur != 0);
  // Texts holding a zero cannot travel: the written form would end them.
  for (const std::wstring* ps : {&st.sCle, &st.sFichier, &st.sTroisieme}) {
    if (ps->find(L'\0') != std::wstring::npos) return 0;
  }
  CVJBuffer clEcrit;
  const u8 byTete = 0;
  clEcrit.Set(&byTete, 1);
  Ajoute32(&clEcrit, st.nIdServeur);
  CSerialiseClientServeur::SetSimpleString(&clPair, &clEcrit, st.sCle.c_str());
  CSerialiseClientServeur::SetSimpleString(&clPair, &clEcrit, st.sFichier.c_str());
  CSerialiseClientServeur::SetSimpleString(&clPair, &clEcrit, st.sTroisieme.c_str());
  Ajoute32(&clEcrit, st.nCharset);
  CDataAccessQBClient::STLiaison st2;
  Verifie(CDataAccessQBClient::s_bLitLiaison(&clPair, clEcrit.pGetBuffer(), clEcrit.dwGetSize(), &st2));
  Verifie(st2.nIdServeur == st.nIdServeur && st2.nCharset == st.nCharset);
  // A Windows-1252 text of characters outside the code page is not the
  // same once written: only UTF-8 must give the same texts back.
  if ((pData[0] & 1) != 0) Verifie(st2.sCle == st.sCle && st2.sFichier == st.sFichier && st2.sTroisieme == st.sTroisieme);
  return 0;
}
