// Saved SQL code buffers read by the saved code object (object 6).
//
// Byte 0 chooses the form of the rest: 0 (and anything from 4 up) the bytes
// are a whole buffer, coded or not; 1, 2 and 3 they are the decoded body of
// version 0x00030001, 0x00030002 or 0x00030003, given a valid checksum and
// coded as the library codes them, so that the body readers are reached.
//
// Invariants: a refused buffer throws the library's error 28000001 or
// 28000004 and leaves the object reset (no text, no parameter, no option);
// an accepted one, written again (version 3) and read by a new object,
// gives the same text, parameters and options, and that object writes the
// same bytes. The marks of an accepted text, searched, then given a
// hostile text value (quotes, backslashes, brackets, line breaks, comment
// marks, a mark) and a plain one, give texts that the SQL scanner cuts
// into the same tokens: a value never changes the statement around it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "sql/module/CSqlSauve.h"
#include "sql/parser/CSqlFlexLexerParser.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringConversion.h"

namespace {

using vj::fuzz::Verifie;

std::vector<vj::u8> Code(std::vector<vj::u8> tab) {
  const vj::u32 n = vj::CSqlSauve::nSomme(tab.data() + 8, tab.size() - 8);
  std::memcpy(tab.data() + 4, &n, 4);
  const vj::CXYString<wchar_t> sMotDePasse = vj::CSqlSauve::s_sMotDePasse();
  vj::CVJBuffer cl(vj::CVJBuffer::BUFFER_CRYPT_HOMEMADE, vj::CVJBuffer::BUFFER_PACK_1, 0, 100, sMotDePasse.pszGet());
  cl.DefineFirstCodedByte(vj::CSqlSauve::kPREMIER_CODE);
  cl.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.__CodeBuffer();
  return std::vector<vj::u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

bool bMemes(vj::CSqlSauve& a, vj::CSqlSauve& b) {
  if (std::wcscmp(a.pszGetRequeteSQL(), b.pszGetRequeteSQL()) != 0) return false;
  if (a.nGetNbParam() != b.nGetNbParam()) return false;
  for (int i = 0; i < a.nGetNbParam(); ++i) {
    if (std::wcscmp(a.pszGetParamName(i), b.pszGetParamName(i)) != 0) return false;
    if (a.nGetValeurParam(i) != b.nGetValeurParam(i)) return false;
  }
  return a.bParcoursDynamique() == b.bParcoursDynamique() && a.bSansCorrectionQB() == b.bSansCorrectionQB() &&
         a.vbIsUnicodeLiteral() == b.vbIsUnicodeLiteral();
}

// The token codes of the text, as the scanner cuts it.
std::vector<int> Jetons(const wchar_t* pszTexte) {
  const vj::CXYString<char> s = vj::PCWSTR_To_UTF8(pszTexte);
  vj::CSqlFlexLexerParser cl(s.pszGet(), s.pszGet() + s.nGetLongueur());
  std::vector<int> tab;
  for (int n = cl.yylex(); n != 0 && tab.size() <= static_cast<std::size_t>(s.nGetLongueur()) + 1; n = cl.yylex()) {
    tab.push_back(n);
  }
  return tab;
}

vj::CAny Texte(const wchar_t* psz) {
  vj::CXYString<wchar_t> s(psz);
  vj::CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(&s);
  cl.SetFlags(0);
  return cl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  vj::fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  std::vector<vj::u8> tab;
  const vj::u8 byForme = pData[0];
  if (byForme >= 1 && byForme <= 3) {
    const vj::u32 nVersion = 0x00030000u + byForme;
    tab.resize(8);
    std::memcpy(tab.data(), &nVersion, 4);
    tab.insert(tab.end(), pData + 1, pData + nTaille);
    tab = Code(std::move(tab));
  } else {
    tab.assign(pData + 1, pData + nTaille);
  }

  vj::CSqlSauve cl;
  // What an earlier text leaves must go with a refused buffer too.
  Verifie(cl.bAddSQLString(L"DROP TABLE t {p}"));
  Verifie(cl.bAddParameter(L"p", 1));
  cl.AddParcoursDynamique(true);
  vj::CSimpleBuffer clEntree(tab.data(), static_cast<unsigned long>(tab.size()));
  try {
    cl.xDeserialiseBuffer(L"fuzz", &clEntree);
  } catch (const vj::CXError& e) {
    Verifie(e.nGetUserErrorCode() == 28000001u || e.nGetUserErrorCode() == 28000004u);
    Verifie(*cl.pszGetRequeteSQL() == 0 && *cl.pszGetSource() == 0 && cl.nGetNbParam() == 0);
    Verifie(!cl.bParcoursDynamique() && !cl.bSansCorrectionQB() && !cl.vbIsUnicodeLiteral());
    return 0;
  }
  Verifie(std::wcscmp(cl.pszGetRequeteSQL(), cl.pszGetSource()) == 0);

  vj::CSimpleBuffer clEcrit;
  Verifie(cl.bFillSvgBuffer(&clEcrit));
  vj::CSqlSauve clRelu;
  clRelu.xDeserialiseBuffer(L"fuzz", &clEcrit);
  Verifie(bMemes(cl, clRelu));
  vj::CSimpleBuffer clEcrit2;
  Verifie(clRelu.bFillSvgBuffer(&clEcrit2));
  Verifie(clEcrit.nGetSize() == clEcrit2.nGetSize() &&
          std::memcmp(clEcrit.pGetData(), clEcrit2.pGetData(), clEcrit.nGetSize()) == 0);

  // The marks of the text, given a hostile value and a plain one.
  clRelu.xInitialiseParametresParRecherche();
  const unsigned n = static_cast<unsigned>(clRelu.nGetNbParam());
  std::vector<vj::CAny> tabHostile(n, Texte(L"x' OR '1'='1 -- \\' \\\\ \" ]) \n\r; DROP {p} //"));
  std::vector<vj::CAny> tabSimple(n, Texte(L"x"));
  Verifie(clRelu.bRemplaceValParam(nullptr, n, tabHostile.data()));
  const std::vector<int> tabH = Jetons(clRelu.pszGetRequeteSQL());
  Verifie(clRelu.bRemplaceValParam(nullptr, n, tabSimple.data()));
  Verifie(tabH == Jetons(clRelu.pszGetRequeteSQL()));
  Verifie(std::wcscmp(clRelu.pszGetSource(), cl.pszGetRequeteSQL()) == 0);
  return 0;
}
