// Decodes any bytes with every transfer decoder, then encodes them with every
// encoder and decodes them back. The first byte chooses the options; the
// rest is the text. Inputs and the caller's Base64 area are exactly their
// stated size, so a read or write past them is caught. Properties: every
// output ends with its zero byte within its stated bound, quoted-printable
// lines never pass 76 characters, and every round trip gives the input back.
// The same bytes are read as UTF-8 by the code-page conversion: the size
// measured is the size written, no character is past U+10FFFF or a
// surrogate, and a byte is dropped only where strict reading fails (strict
// success reads every byte: the characters give the input back). Converted
// from UTF-8 into a code page (a stateful one, one whose replacement text is
// longer than the character it replaces), a string holds what the wide road
// gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/TransferEncodings.h"

using namespace vj;

namespace {

// Runs a whole-buffer function; the output must end with a zero byte and be
// at most nMax long.
template <class F>
std::string Appel(F fn, std::vector<char> entree, std::size_t nMax) {
  char* pOut = nullptr;
  int nOut = -1;
  fn(entree.data(), static_cast<int>(entree.size()), &pOut, &nOut);
  if (pOut == nullptr || nOut < 0 || static_cast<std::size_t>(nOut) > nMax || pOut[nOut] != 0) __builtin_trap();
  std::string out(pOut, static_cast<std::size_t>(nOut));
  std::free(pOut);
  return out;
}

std::vector<char> Vecteur(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

void LignesAuPlus76(const std::string& s) {
  std::size_t debut = 0;
  for (std::size_t pos; (pos = s.find("\r\n", debut)) != std::string::npos; debut = pos + 2)
    if (pos - debut > 76) __builtin_trap();
  if (s.size() - debut > 76) __builtin_trap();
}

// The UTF-8 bytes of characters up to U+10FFFF.
std::string EnUTF8(const std::vector<wchar_t>& tab, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint32_t>(tab[static_cast<std::size_t>(i)]);
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  const unsigned nOptions = pData[0];
  const std::string texte(reinterpret_cast<const char*>(pData + 1), nTaille - 1);
  const std::vector<char> entree = Vecteur(texte);
  const std::size_t n = entree.size();

  // Decoders over any text.
  Appel([](char* p, int k, char** o, int* no) { TransferDecode(p, k, o, no); }, entree,
        static_cast<std::size_t>(nMaxDecoded64(static_cast<int>(n))));
  {
    std::vector<char> copie = entree;
    std::vector<char> zone(static_cast<std::size_t>(nMaxDecoded64(static_cast<int>(n))) + 1);
    int nOut = -1;
    TransferDecode(copie.data(), static_cast<int>(n), zone.data(), &nOut);
    if (nOut < 0 || static_cast<std::size_t>(nOut) >= zone.size() || zone[static_cast<std::size_t>(nOut)] != 0)
      __builtin_trap();
  }
  Appel(TransferQPDecode, entree, n);
  Appel(TransferURLDecode, entree, n);
  Appel([](char* p, int k, char** o, int* no) { TransferHexaDecode(p, k, o, no); }, entree, n);
  {
    std::wstring large(texte.begin(), texte.end());
    for (wchar_t& c : large)
      if (c == 0) c = L'A';
    unsigned char* pOut = nullptr;
    const unsigned long nOut = CUUEncode::nDecodeEtAlloue(large.c_str(), pOut);
    if (nOut > 3 * (large.size() / 4 + 1)) __builtin_trap();
    std::free(pOut);
  }

  // Encoders, and the round trips.
  const bool bLignes = (nOptions & 1) != 0;
  const bool bMail = (nOptions & 2) != 0;
  const std::string b64 = Appel(
      [=](char* p, int k, char** o, int* no) { TransferEncode(p, k, o, no, bLignes); }, entree, 4 * n / 3 + 4 + n / 27);
  if (Appel([](char* p, int k, char** o, int* no) { TransferDecode(p, k, o, no); }, Vecteur(b64), n) != texte)
    __builtin_trap();

  const std::string soft = Appel(TransferQPEncodeAvecSoftRC, entree, 4 * n);
  LignesAuPlus76(soft);
  if (Appel(TransferQPDecode, Vecteur(soft), soft.size()) != texte) __builtin_trap();
  const std::string qp = Appel(TransferQPEncode, entree, 3 * n);
  if (Appel(TransferQPDecode, Vecteur(qp), qp.size()) != texte) __builtin_trap();
  const std::string dur = Appel(
      [=](char* p, int k, char** o, int* no) { TransferQPEncodeExtended(p, k, o, no, bMail, true); }, entree, 4 * n);
  LignesAuPlus76(dur);

  const std::string url = Appel(TransferURLEncode, entree, 3 * n);
  if (Appel(TransferURLDecode, Vecteur(url), url.size()) != texte) __builtin_trap();

  const std::string hexa = Appel(
      [=](const char* p, int k, char** o, int* no) { TransferHexaEncode(p, k, o, no, bLignes); }, entree, 3 * n);
  if (Appel([](char* p, int k, char** o, int* no) { TransferHexaDecode(p, k, o, no); }, Vecteur(hexa), hexa.size()) !=
      texte)
    __builtin_trap();

  wchar_t* pLarge = nullptr;
  const unsigned long nGroupes = 1 + (nOptions >> 2);
  const unsigned long nLarge = CUUEncode::nEncodeEtAlloue(
      reinterpret_cast<unsigned char*>(const_cast<char*>(texte.data())), n, nGroupes, pLarge);
  if (pLarge == nullptr || pLarge[nLarge] != 0) __builtin_trap();
  unsigned char* pRetour = nullptr;
  const unsigned long nRetour = CUUEncode::nDecodeEtAlloue(pLarge, pRetour);
  if (nRetour != n || (n != 0 && std::memcmp(pRetour, texte.data(), n) != 0)) __builtin_trap();
  std::free(pLarge);
  std::free(pRetour);
  // The bytes read as UTF-8, lenient and strict.
  if (n > 0 && n < 65536) {
    const int k = static_cast<int>(n);
    std::vector<wchar_t> tab(n + 1, L'#');
    const int nMesure = MultiByteToWideChar(kCodePageUTF8, 0, entree.data(), k, nullptr, 0);
    const int nLu = MultiByteToWideChar(kCodePageUTF8, 0, entree.data(), k, tab.data(), k + 1);
    if (nMesure != nLu || nLu < 0 || nLu > k || tab[static_cast<std::size_t>(nLu)] != L'#') __builtin_trap();
    for (int i = 0; i < nLu; ++i) {
      const auto c = static_cast<std::uint32_t>(tab[static_cast<std::size_t>(i)]);
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) __builtin_trap();
    }
    const bool bTout = EnUTF8(tab, nLu) == texte;   // no byte dropped
    std::vector<wchar_t> tabStrict(n + 1);
    const int nStrict = MultiByteToWideChar(kCodePageUTF8, kMBStrict, entree.data(), k, tabStrict.data(), k + 1);
    if (MultiByteToWideChar(kCodePageUTF8, kMBStrict, entree.data(), k, nullptr, 0) != nStrict) __builtin_trap();
    if ((nStrict > 0) != bTout) __builtin_trap();
    if (nStrict > 0 &&
        (nStrict != nLu || std::wmemcmp(tabStrict.data(), tab.data(), static_cast<std::size_t>(nLu)) != 0))
      __builtin_trap();
  }
  // The bytes as UTF-8 into a code page, against the wide road.
  if (n > 0 && n < 4096) {
    fuzz::InstalleAllocateurChaines();
    static const unsigned int kPages[4] = {1252, 20127, 50220, 932};
    static const char* const kDefauts[4] = {nullptr, "?", "[?]", "<inconnu>"};
    const unsigned int cp = kPages[(nOptions >> 4) & 3];
    const char* pszDefaut = kDefauts[(nOptions >> 6) & 3];
    const int k = static_cast<int>(n);
    // Invalid bytes alone decode to nothing, the conversion's failure.
    CXYString<wchar_t> large;
    const int rLarge = large.nAffecteUTF8(entree.data(), k, 0);
    if (rLarge != STRMEM_OK && (rLarge != STRMEM_ERR_CONVERSION || large.nGetLongueur() != 0)) __builtin_trap();
    CXYString<char> attendu;
    if (attendu.__nConversion(large.pszGet(), large.nGetLongueur(), 0, static_cast<int>(cp), 0, pszDefaut) !=
        STRMEM_OK)
      __builtin_trap();
    CXYString<char> page;
    const int r = page.nAffecteUTF8(entree.data(), k, static_cast<int>(cp), 0, pszDefaut, nullptr);
    if (large.nGetLongueur() == 0) {
      if (r != STRMEM_OK && r != STRMEM_ERR_CONVERSION) __builtin_trap();
    } else if (r != STRMEM_OK || page.nGetLongueur() != attendu.nGetLongueur() ||
               std::memcmp(page.pszGet(), attendu.pszGet(), static_cast<std::size_t>(page.nGetLongueur())) != 0) {
      __builtin_trap();
    }
  }
  return 0;
}
