// Readings of the HTML and RTF tokenizers written out step by step, for
// the tests that compare the tokenizers with them on random texts: each
// follows the reading's rules as they read, branch by branch, on the
// small alphabets the tests draw from (ASCII words, a few references,
// escaped bytes of two code pages).
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

// The HTML reading written out step by step, for ASCII texts whose
// references are a few named ones and small numbers: the word and
// the run of its characters not yet added, tags (comments, script and
// style skipped, meta keywords read as text, only <br>, </p> and </title>
// breaking words), references decoded into the word (in version 2 a
// decoded separator, ASCII or the no-break space, ends it), separators.
inline std::vector<std::string> MotsHTMLModele(const std::string& t, u32 nVersion = 1) {
  const std::size_t n = t.size();
  const auto Min = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto Commence = [&](std::size_t i, const char* psz) {
    const std::size_t m = std::strlen(psz);
    if (n - i < m) return false;
    for (std::size_t k = 0; k < m; ++k)
      if (Min(t[i + k]) != psz[k]) return false;
    return true;
  };
  const auto Separateur = [](char c) {
    return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  };
  // A reference at i: its length and its bytes, 0 when none.
  const auto Reference = [&](std::size_t i, std::string* ps) -> std::size_t {
    const std::size_t nReste = n - i;
    const bool bHexa = nReste >= 5 && t.compare(i, 3, "&#x") == 0;
    if (bHexa || (nReste >= 4 && t.compare(i, 2, "&#") == 0)) {
      const std::size_t nDebut = i + (bHexa ? 3 : 2);
      const std::size_t nFin = t.find(';', nDebut);
      if (nFin == std::string::npos) return 0;
      unsigned int v = 0;
      for (std::size_t k = nDebut; k < nFin; ++k) {
        const char c = t[k];
        const int d = c >= '0' && c <= '9' ? c - '0' : bHexa && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : bHexa && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        v = v * (bHexa ? 16 : 10) + static_cast<unsigned int>(d);
      }
      // A number read as 0 (no digit) gives no byte: a word holds no zero.
      if (v == 0) {
        ps->clear();
      } else if (v < 0x80) {
        *ps = std::string(1, static_cast<char>(v));
      } else {
        *ps = {static_cast<char>(0xC0 | v >> 6), static_cast<char>(0x80 | (v & 0x3F))};
      }
      return nFin + 1 - i;
    }
    for (const auto& [pszRef, pszUtf8] : {std::pair<const char*, const char*>{"&amp;", "&"}, {"&lt;", "<"},
                                          {"&nbsp;", "\xC2\xA0"}, {"&eacute;", "\xC3\xA9"}})
      if (t.compare(i, std::strlen(pszRef), pszRef) == 0) {
        *ps = pszUtf8;
        return std::strlen(pszRef);
      }
    return 0;
  };
  std::vector<std::string> tab;
  std::size_t i = 0;
  bool bMeta = false;
  const auto SauteBalise = [&] {
    bool bGuillemets = false;
    while (i < n) {
      const char c = t[i++];
      if (c == '"') bGuillemets = !bGuillemets;
      if (c == '>' && !bGuillemets) return;
    }
  };
  const auto SauteJusqua = [&](const char* psz) {
    while (i < n && !Commence(i, psz)) ++i;
    i = i < n ? i + std::strlen(psz) : n;
  };
  const auto Meta = [&] {
    bool bMotsCles = false, bContenu = false, bGuillemets = false;
    while (i < n) {
      const char c = t[i];
      if (c == '"') {
        if (bContenu && bMotsCles && !bGuillemets) {
          bMeta = true;
          ++i;
          return;
        }
        if (!bGuillemets && Commence(i, "\"keywords\"")) {
          bMotsCles = true;
          i = std::min(n, i + 11);
          continue;
        }
        bGuillemets = !bGuillemets;
        ++i;
        continue;
      }
      if (c == '>' && !bGuillemets) {
        ++i;
        return;
      }
      if (Commence(i, "name")) {
        i += 4;
        continue;
      }
      if (Commence(i, "content")) {
        i += 7;
        bContenu = true;
        continue;
      }
      if (c != ' ' && c != '=') bContenu = false;
      ++i;
    }
  };
  // The tag at i ("<"): whether it breaks words.
  const auto Balise = [&] {
    if (Commence(i, "<!--")) {
      i += 4;
      SauteJusqua("-->");
      return false;
    }
    if (Commence(i, "<script>")) {
      SauteJusqua("</script>");
      return false;
    }
    if (Commence(i, "<style>")) {
      SauteJusqua("</style>");
      return false;
    }
    if (Commence(i, "<meta")) {
      i += 5;
      Meta();
      return false;
    }
    const bool bCoupe = Commence(i, "<br>") || Commence(i, "</p>") || Commence(i, "</title>");
    SauteBalise();
    return bCoupe;
  };
  for (;;) {
    std::string sMot;
    std::size_t nSuite = std::string::npos;
    const auto Ajoute = [&] {
      if (nSuite == std::string::npos) return;
      sMot += t.substr(nSuite, i - nSuite);
      nSuite = std::string::npos;
    };
    bool bMot = false;
    for (;;) {
      if (i >= n) {
        if (nSuite != std::string::npos) {
          Ajoute();
          bMot = true;
        }
        break;
      }
      const char c = t[i];
      if (c == '<') {
        Ajoute();
        if (Balise() && !sMot.empty()) {
          bMot = true;
          break;
        }
        continue;
      }
      if (c == '"' && bMeta) {
        Ajoute();
        ++i;
        SauteBalise();
        bMeta = false;
        if (!sMot.empty()) {
          bMot = true;
          break;
        }
        continue;
      }
      std::string sDecode;
      if (c == '&') {
        if (const std::size_t nRef = Reference(i, &sDecode)) {
          Ajoute();
          i += nRef;
          const bool bCoupe = nVersion > 1 && !sDecode.empty() &&
                              ((sDecode.size() == 1 && Separateur(sDecode[0])) || sDecode == "\xC2\xA0");
          if (!bCoupe) {
            sMot += sDecode;
            continue;
          }
          if (!sMot.empty()) {
            bMot = true;
            break;
          }
          continue;
        }
      }
      if (Separateur(c)) {
        Ajoute();
        ++i;
        if (!sMot.empty()) {
          bMot = true;
          break;
        }
        continue;
      }
      if (nSuite == std::string::npos) nSuite = i;
      ++i;
    }
    if (!bMot) return tab;
    tab.push_back(sMot);
  }
}

// The RTF reading written out step by step, for documents of ASCII text
// whose escaped bytes are ASCII or 0xE9 and whose code pages are 1252 and
// 1251 (font character sets 0 and 204): groups and their stack of code
// pages, controls, skipped destinations, the font table, pictures and
// binary data; in version 2 line ends inside words, control words cut at
// any byte but a letter or a digit, the breaking controls, the escaped
// character and the Unicode control (positive codes of 16 bits, outside
// the surrogates) ending the word when they are separators, their
// fallback characters skipped.
inline std::vector<std::string> MotsRTFModele(const std::string& t, u32 nVersion = 1) {
  std::size_t n = t.find('\0');
  if (n == std::string::npos) n = t.size();
  std::size_t i = 0;
  int nPage = 1252;
  std::vector<int> tabPile;
  std::map<int, int> mapPolices;
  int nPoliceMax = 0;
  bool bImage = false;
  int nRemplacement = 1;
  const auto Separateur = [](u32 c) {
    return c < 0x80 && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  };
  // A character of the alphabet in UTF-8: ASCII, e acute, short i.
  const auto Utf8 = [](u32 c) -> std::string {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    return std::string();
  };
  const auto Hexa = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  const auto Octet = [&](std::string* ps, unsigned char c) {
    if (c < 0x80) *ps += static_cast<char>(c);
    // Page 0 is the platform's own 8-bit page, 1252 here.
    else if (c == 0xE9 && (nPage == 1252 || nPage == 0)) *ps += "\xC3\xA9";
    else if (c == 0xE9 && nPage == 1251) *ps += "\xD0\xB9";
  };
  const auto Egal = [](const std::string& s, const char* psz) {
    if (s.size() != std::strlen(psz)) return false;
    for (std::size_t k = 0; k < s.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(s[k])) != psz[k]) return false;
    return true;
  };
  const auto Nombre = [&](const std::string& s, const char* psz) {
    const std::size_t m = std::strlen(psz);
    return s.size() > m && Egal(s.substr(0, m), psz) && s[m] >= '0' && s[m] <= '9';
  };
  // The rest of the group, to its closing brace, escaped bytes passed.
  const auto SauteGroupe = [&] {
    int nNiveau = 0;
    while (i < n) {
      const char c = t[i++];
      if (c == '\\' && i < n) {
        ++i;
        continue;
      }
      if (c == '{') ++nNiveau;
      if (c == '}' && nNiveau-- == 0) return;
    }
  };
  const auto FinDeMot = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '\\' || c == '{' || c == '}'; };
  const auto Polices = [&] {
    int nImbrication = 0;
    int nPolice = 0;
    while (i < n) {
      const char c = t[i];
      if (c == '\\') {
        ++i;
        std::string s;
        while (i < n && !FinDeMot(t[i]) && s.size() < 50) s += t[i++];
        if (Nombre(s, "f")) {
          nPolice = std::atoi(s.c_str() + 1);
          if (nVersion == 1 && nPolice > 1024) nPolice = 0;
        } else if (Nombre(s, "fcharset")) {
          mapPolices[nPolice] = std::atoi(s.c_str() + 8) == 204 ? 1251 : 1252;
          nPoliceMax = std::max(nPoliceMax, nPolice);
        }
        continue;
      }
      ++i;
      if (c == '{') ++nImbrication;
      if (c == '}' && nImbrication-- == 0) return;
    }
  };
  // The control after a backslash: whether the word ends.
  const auto Commande = [&](std::string* psMot) {
    if (i + 2 < n + 0 && t[i] == '\'' && Hexa(t[i + 1]) >= 0 && Hexa(t[i + 2]) >= 0) {
      const auto c = static_cast<unsigned char>(Hexa(t[i + 1]) * 16 + Hexa(t[i + 2]));
      i += 3;
      if (nVersion == 1) {
        Octet(psMot, c);
        return false;
      }
      if (c == 0) return false;
      std::string sCar;
      Octet(&sCar, c);
      if (sCar.size() == 1 && Separateur(static_cast<unsigned char>(sCar[0]))) return true;
      *psMot += sCar;
      return false;
    }
    if (nVersion > 1 && i < n && t[i] == '~') {
      ++i;
      return true;
    }
    if (nVersion == 1 && i + 4 < n && t[i] == 'u' && Hexa(t[i + 1]) >= 0 && Hexa(t[i + 2]) >= 0 && Hexa(t[i + 3]) >= 0 &&
        Hexa(t[i + 4]) >= 0) {
      const int v = ((Hexa(t[i + 1]) * 16 + Hexa(t[i + 2])) * 16 + Hexa(t[i + 3])) * 16 + Hexa(t[i + 4]);
      if (v == 0xE9) *psMot += "\xC3\xA9";
      else if (v > 0 && v < 0x80) *psMot += static_cast<char>(v);
      i += 5;
      return false;
    }
    std::string s;
    bool bBlanc = false;
    const auto Alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    while (i < n && !FinDeMot(t[i]) && (nVersion == 1 || Alnum(t[i]))) s += t[i++];
    if (i < n && t[i] == ' ') {
      ++i;
      bBlanc = true;
    }
    for (const char* psz : {"*", "author", "buptim", "colortbl", "comment", "creatim", "doccomm", "footer", "footerf",
                            "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf",
                            "headerl", "headerr", "info", "keywords", "operator", "printim", "private1", "revtim", "rxe",
                            "stylesheet", "subject", "tc", "title", "txe", "xe"})
      if (Egal(s, psz)) {
        SauteGroupe();
        return false;
      }
    if (Egal(s, "fonttbl")) {
      Polices();
      return false;
    }
    if (Egal(s, "par")) return true;
    if (Egal(s, "pict")) {
      bImage = true;
      return true;
    }
    if (nVersion > 1)
      for (const char* psz : {"bullet", "column", "emdash", "emspace", "endash", "enspace", "ldblquote", "line",
                              "lquote", "page", "qmspace", "rdblquote", "rquote", "sect", "tab"})
        if (Egal(s, psz)) return true;
    if (s.empty() && i < n && t[i] == '\\') {
      ++i;
      return true;
    }
    if (Nombre(s, "f")) {
      const int nPolice = std::atoi(s.c_str() + 1);
      if (nPolice <= nPoliceMax) nPage = mapPolices.count(nPolice) != 0 ? mapPolices[nPolice] : 0;
      return false;
    }
    if (Nombre(s, "uc")) {
      nRemplacement = std::atoi(s.c_str() + 2);
      return false;
    }
    if (nVersion > 1 && Nombre(s, "u")) {
      for (int k = 0; k < nRemplacement && i < n && t[i] != '{'; ++k)
        i += t[i] == '\\' && i + 3 < n && t[i + 1] == '\'' && Hexa(t[i + 2]) >= 0 && Hexa(t[i + 3]) >= 0 ? 4 : 1;
      const u32 c = static_cast<u32>(std::atoi(s.c_str() + 1)) & 0xFFFF;
      if (Separateur(c)) return true;
      *psMot += Utf8(c);
      return false;
    }
    if (Nombre(s, "ansicpg")) {
      nPage = std::atoi(s.c_str() + 7);
      return false;
    }
    if (s.size() >= 3 && Egal(s.substr(0, 3), "bin")) {
      if (!bBlanc && i < n && t[i] == '\t') ++i;
      const long nOctets = std::strtol(s.c_str() + 3, nullptr, 16);
      if (nOctets > 0) i += std::min<std::size_t>(static_cast<std::size_t>(nOctets), n - i);
      bImage = false;
    }
    return false;
  };
  std::vector<std::string> tab;
  std::string sMot;
  const auto Fin = [&] {
    if (!sMot.empty()) tab.push_back(sMot);
    sMot.clear();
  };
  while (i < n) {
    const char c = t[i];
    if (nVersion > 1 && (c == '\n' || c == '\r')) {
      ++i;
      continue;
    }
    if (std::strchr("\t !\",.:;<>?\n\r", c) != nullptr) {
      ++i;
      Fin();
      continue;
    }
    if (c == '\\') {
      ++i;
      if (Commande(&sMot)) Fin();
      continue;
    }
    if (c == '{') {
      tabPile.push_back(nPage);
      ++i;
      continue;
    }
    if (c == '}') {
      if (!tabPile.empty()) {
        nPage = tabPile.back();
        tabPile.pop_back();
      }
      ++i;
      continue;
    }
    if (bImage) {
      SauteGroupe();
      bImage = false;
      continue;
    }
    ++i;
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      Fin();
      continue;
    }
    sMot += c;
  }
  Fin();
  return tab;
}

}  // namespace vj::test
