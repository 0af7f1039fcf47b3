// The texts a full-text index reads: stored item and memo values through
// its tokenizers, and the search text through the search parser. The first
// byte chooses: 0 plain text, 1 HTML, 2 RTF, 3 the choosing tokenizer, 4 the
// search parser; bit 0x10 the second tokenizer version, bit 0x20 the value
// as UTF-16. Properties: every word is non-empty and holds no zero byte,
// positions run 0, 1, 2... and there are no more words than the value has
// bytes, every word is valid UTF-8 (no surrogate, nothing beyond U+10FFFF,
// no overlong form); the parser ends, with no more terms than the text has
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "db/fulltext/CHTMLTokenizer.h"
#include "db/fulltext/COpFT.h"
#include "db/fulltext/CRTFTokenizer.h"
#include "db/tables/CFTDesc.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool bUtf8Valide(const u8* p, u32 n) {
  for (u32 i = 0; i < n;) {
    const u8 c = p[i];
    u32 nSuite = 0;
    u32 nMin = 0;
    u32 v = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      nSuite = 1, nMin = 0x80, v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      nSuite = 2, nMin = 0x800, v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      nSuite = 3, nMin = 0x10000, v = c & 0x07;
    } else {
      return false;
    }
    if (n - i <= nSuite) return false;
    for (u32 j = 1; j <= nSuite; ++j) {
      if ((p[i + j] & 0xC0) != 0x80) return false;
      v = v << 6 | (p[i + j] & 0x3F);
    }
    if (v < nMin || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    i += nSuite + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1 || n > 4096) return 0;
  const u32 nVersion = (pData[0] & 0x10) != 0 ? 2 : 1;
  const bool bUnicode = (pData[0] & 0x20) != 0;
  const u8* pValeur = pData + 1;
  const u32 nTaille = static_cast<u32>(n - 1);
  const int eGenre = pData[0] & 0x0F;
  if (eGenre == 4) {
    const CFTDesc clDesc(L"FT", 1);
    CFTIndex clIndex(&clDesc);
    const char* p = reinterpret_cast<const char*>(pValeur);
    const std::shared_ptr<COpFTSearch> pcl = COpFTSearch::pclParse(&p, p + nTaille, &clIndex, nVersion == 2);
    Verifie(pcl != nullptr && pcl->nGetTermCount() <= nTaille);
    Verifie(p >= reinterpret_cast<const char*>(pValeur) && p <= reinterpret_cast<const char*>(pValeur) + nTaille);
    return 0;
  }
  std::unique_ptr<ITokenizer> pcl;
  switch (eGenre) {
    case 1: pcl = std::make_unique<CHTMLTokenizer>(nVersion); break;
    case 2: pcl = std::make_unique<CRTFTokenizer>(nVersion); break;
    case 3: pcl = std::make_unique<CMultiTokenizer>(true, true, nVersion); break;
    default: pcl = std::make_unique<CSimpleTokenizer>(nVersion); break;
  }
  pcl->vInitialize(pValeur, nTaille, bUnicode, 0);
  CToken clMot;
  u32 nPosition = 0;
  u32 nAttendue = 0;
  while (pcl->vbGetNextToken(&clMot, &nPosition)) {
    Verifie(!clMot.bIsEmpty() && clMot.nGetLength() > 0);
    Verifie(std::memchr(clMot.pGetBytes(), 0, clMot.nGetLength()) == nullptr);
    Verifie(bUtf8Valide(reinterpret_cast<const u8*>(clMot.pGetBytes()), clMot.nGetLength()));
    Verifie(nPosition == nAttendue++);
    Verifie(nAttendue <= nTaille);
  }
  pcl->vTerminate();
  return 0;
}
