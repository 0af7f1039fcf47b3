// The list of a server's stored elements (CQBClient::s_bLitListeElements):
// the first input byte chooses the text's form (bit 0: UTF-8, else code
// page 1252), the rest is the reply's body (a u32 count of parts, each a
// u32 length and its bytes) whose part 0 starts with a zero-terminated
// text or is empty. Properties: a refused reply gives no text; an accepted
// text, written again in the same form, is accepted again and writes the
// same bytes from its second writing on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> FuzzSelForme(bool bUnicode, const wchar_t* psz) {
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
  if (psz != nullptr) pcl->SaveString(psz, bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI, 1252);
  Verifie(clCorps.bFinBufferPourAjoutPartie());
  Verifie(clCorps.bTermineSerialisation());
  const CVJBuffer& cl = clCorps.clGetCorps();
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const bool bUnicode = (pData[0] & 1) != 0;
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  if (!CQBClient::s_bLitListeElements(bUnicode, pData + 1, n - 1, &psz)) {
    Verifie(psz == nullptr);
    return 0;
  }
  const std::vector<u8> tab = FuzzSelForme(bUnicode, psz);
  delete[] psz;
  wchar_t* pszRelu = nullptr;
  Verifie(CQBClient::s_bLitListeElements(bUnicode, tab.data(), tab.size(), &pszRelu));
  const std::vector<u8> tab2 = FuzzSelForme(bUnicode, pszRelu);
  delete[] pszRelu;
  wchar_t* pszTroisieme = nullptr;
  Verifie(CQBClient::s_bLitListeElements(bUnicode, tab2.data(), tab2.size(), &pszTroisieme));
  Verifie(FuzzSelForme(bUnicode, pszTroisieme) == tab2);
  delete[] pszTroisieme;
  return 0;
}
