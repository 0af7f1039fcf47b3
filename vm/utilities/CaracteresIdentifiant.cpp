#include "vm/utilities/CaracteresIdentifiant.h"

#include <array>
#include <cwchar>

namespace vj {

namespace {

constexpr std::array<u8, 256> TableBase() {
  std::array<u8, 256> t{};
  t[0x21] = t[0x23] = t[0x24] = t[0x5F] = t[0xB0] = 3;
  for (int c = 0x40; c <= 0x5A; ++c) t[c] = 3;
  for (int c = 0x61; c <= 0x7A; ++c) t[c] = 3;
  for (int c = 0xC0; c <= 0xFF; ++c) t[c] = (c == 0xD7 || c == 0xF7) ? 0 : 3;
  for (int c = 0x30; c <= 0x39; ++c) t[c] = 2;
  return t;
}

// Index: the character - U+FF00.
constexpr std::array<u8, 256> TableDemiPleineChasse() {
  std::array<u8, 256> t{};
  t[0x01] = t[0x03] = t[0x04] = t[0x3F] = 3;
  for (int c = 0x20; c <= 0x3A; ++c) t[c] = 3;
  for (int c = 0x41; c <= 0x5A; ++c) t[c] = 3;
  for (int c = 0x10; c <= 0x19; ++c) t[c] = 2;
  for (int c = 0x65; c <= 0x9D; ++c) t[c] = 3;
  return t;
}

constexpr std::array<u8, 256> kBASE = TableBase();
constexpr std::array<u8, 256> kDEMI = TableDemiPleineChasse();

// An ASCII letter or its full-width form, in either case.
bool bLettre(wchar_t c, char cMinuscule) noexcept {
  const wchar_t cMaj = static_cast<wchar_t>(cMinuscule - 'a' + 'A');
  return c == cMinuscule || c == cMaj || c == 0xFF41 + (cMinuscule - 'a') || c == 0xFF21 + (cMinuscule - 'a');
}

bool bPoint(wchar_t c) noexcept { return c == L'.' || c == 0x3002 || c == 0xFF0E; }
bool bSigne(wchar_t c) noexcept { return c == L'+' || c == L'-' || c == 0x2212 || c == 0xFF0B || c == 0xFF0D; }
bool bZero(wchar_t c) noexcept { return c == L'0' || c == 0xFF10; }

const wchar_t* pszChiffres(const wchar_t* p) noexcept {
  while (bCaractereNumeriqueDecimal(*p)) ++p;
  return p;
}

// Digits, then an optional point and digits, then an optional exponent
// letter, sign and digits.
const wchar_t* pszNombreDecimal(const wchar_t* p, bool bExposant) noexcept {
  p = pszChiffres(p);
  if (bPoint(*p)) p = pszChiffres(p + 1);
  if (bExposant && bLettre(*p, 'e')) {
    ++p;
    if (bSigne(*p)) ++p;
    p = pszChiffres(p);
  }
  return p;
}

// A quoted text from the character after the opening mark; a closing mark
// doubled stands for itself. Null when the text has no closing mark.
const wchar_t* pszFinCitation(const wchar_t* p, wchar_t cFerme1, wchar_t cFerme2) noexcept {
  auto bFerme = [&](wchar_t c) { return c == cFerme1 || c == cFerme2; };
  while (*p != 0) {
    if (bFerme(*p)) {
      if (bFerme(p[1])) {
        p += 2;
        continue;
      }
      return p + 1;
    }
    ++p;
  }
  return nullptr;
}

}  // namespace

const u8 byTypeCaracBase[256] = {
#define VJ_L(i) kBASE[i]
#define VJ_L8(i) VJ_L(i), VJ_L(i + 1), VJ_L(i + 2), VJ_L(i + 3), VJ_L(i + 4), VJ_L(i + 5), VJ_L(i + 6), VJ_L(i + 7)
#define VJ_L64(i) VJ_L8(i), VJ_L8(i + 8), VJ_L8(i + 16), VJ_L8(i + 24), VJ_L8(i + 32), VJ_L8(i + 40), VJ_L8(i + 48), VJ_L8(i + 56)
    VJ_L64(0), VJ_L64(64), VJ_L64(128), VJ_L64(192)
#undef VJ_L
#define VJ_L(i) kDEMI[i]
};
const u8 byTypeCaracDemiPleineChasse[256] = {VJ_L64(0), VJ_L64(64), VJ_L64(128), VJ_L64(192)};
#undef VJ_L
#undef VJ_L8
#undef VJ_L64

u8 nTypeCaractereIdentifiant(wchar_t c) noexcept {
  const u32 n = static_cast<u32>(c);
  if (n < 256) return byTypeCaracBase[n];
  if ((n >= 0x2000 && n <= 0x209F) || (n >= 0x3000 && n <= 0x303F)) return 0;
  if (n >= 0xFF00 && n <= 0xFFFF) return byTypeCaracDemiPleineChasse[n - 0xFF00];
  return 3;
}

bool bCaractereIdentifiantPremier(wchar_t c) noexcept { return (nTypeCaractereIdentifiant(c) & 1) != 0; }
bool bCaractereIdentifiantSuivant(wchar_t c) noexcept { return (nTypeCaractereIdentifiant(c) & 2) != 0; }
bool bCaractereIdentifiantInterdit(wchar_t c) noexcept { return nTypeCaractereIdentifiant(c) == 0; }

bool bIdentifiantValide(const wchar_t* psz) noexcept {
  if (psz == nullptr || !bCaractereIdentifiantPremier(psz[0])) return false;
  for (const wchar_t* p = psz + 1; *p != 0; ++p) {
    if (!bCaractereIdentifiantSuivant(*p)) return false;
  }
  return true;
}

bool bCaractereNumeriqueDecimal(wchar_t c) noexcept {
  return (c >= L'0' && c <= L'9') || (c >= 0xFF10 && c <= 0xFF19);
}

bool bCaractereNumeriqueHexadecimal(wchar_t c) noexcept {
  if (bCaractereNumeriqueDecimal(c)) return true;
  for (char l = 'a'; l <= 'f'; ++l) {
    if (bLettre(c, l)) return true;
  }
  return false;
}

bool bDelimiteIdentifiant(const wchar_t* pszTexte, int nPosition, int& nDebut, int& nLongueur,
                          const wchar_t* pszExtra) noexcept {
  nDebut = -1;
  nLongueur = 0;
  if (pszTexte == nullptr || nPosition < 0) return false;
  const std::size_t nTexte = std::wcslen(pszTexte);
  if (static_cast<std::size_t>(nPosition) > nTexte) return false;
  auto bExtra = [&](wchar_t c) { return pszExtra != nullptr && c != 0 && std::wcschr(pszExtra, c) != nullptr; };
  int nArriere = nPosition;
  if (nPosition > 0 && bCaractereIdentifiantSuivant(pszTexte[nPosition])) {
    nArriere = 0;
    for (int i = nPosition - 1; i >= 1; --i) {
      if (!bCaractereIdentifiantSuivant(pszTexte[i]) && !bExtra(pszTexte[i])) {
        nArriere = i;
        break;
      }
    }
  }
  int nFin = nPosition;
  while (bCaractereIdentifiantSuivant(pszTexte[nFin])) ++nFin;
  if (nArriere == 0 && bCaractereIdentifiantPremier(pszTexte[0])) {
    nDebut = 0;
    nLongueur = nFin;
    return true;
  }
  if (nArriere >= nFin) return false;
  if (!bCaractereIdentifiantPremier(pszTexte[nArriere + 1])) return false;
  nDebut = nArriere + 1;
  nLongueur = nFin - nDebut;
  return true;
}

const wchar_t* pszGetFinCorrespondant(const wchar_t* pszToken, TokenKelvish::Type& eType,
                                      TypeContenuChaine::Type eContenu, bool bPoints) noexcept {
  eType = TokenKelvish::AUCUN;
  if (pszToken == nullptr) return nullptr;
  const wchar_t* p = pszToken;
  const wchar_t c = *p;
  if (c == 0) return p;
  if (eContenu == TypeContenuChaine::CODE) {
    struct Citation {
      wchar_t cOuvre1, cOuvre2, cFerme1, cFerme2;
      TokenKelvish::Type eType;
    };
    static constexpr Citation kCITATIONS[] = {
        {0x22, 0xFF02, 0x22, 0xFF02, TokenKelvish::CHAINE}, {0x27, 0xFF07, 0x27, 0xFF07, TokenKelvish::MOT},
        {0x2018, 0x2018, 0x2019, 0x2019, TokenKelvish::MOT}, {0x300C, 0x300C, 0x300D, 0x300D, TokenKelvish::MOT},
        {0x201C, 0x201C, 0x201D, 0x201D, TokenKelvish::CHAINE}, {0x300E, 0x300E, 0x300F, 0x300F, TokenKelvish::CHAINE},
    };
    for (const Citation& q : kCITATIONS) {
      if (c != q.cOuvre1 && c != q.cOuvre2) continue;
      const wchar_t* pszFin = pszFinCitation(p + 1, q.cFerme1, q.cFerme2);
      if (pszFin == nullptr) return p + std::wcslen(p);  // no closing mark: no token
      eType = q.eType;
      return pszFin;
    }
    if (bZero(c)) {
      const wchar_t c2 = p[1];
      if (bLettre(c2, 'x')) {
        p += 2;
        while (bCaractereNumeriqueHexadecimal(*p)) ++p;
      } else if (bLettre(c2, 'c')) {
        if (bCaractereNumeriqueDecimal(p[2])) {
          p = pszChiffres(p + 2);
        } else if (bLettre(p[2], 'x')) {
          p += 3;
          while (bCaractereNumeriqueHexadecimal(*p)) ++p;
        } else {
          p += 1;
        }
      } else if (bLettre(c2, 'm') || bLettre(c2, 'n') || bLettre(c2, 'r')) {
        p = pszNombreDecimal(p + 2, false);
      } else {
        p = pszNombreDecimal(p, true);
      }
      eType = TokenKelvish::NOMBRE;
      return p;
    }
    if (bCaractereNumeriqueDecimal(c)) {
      eType = TokenKelvish::NOMBRE;
      return pszNombreDecimal(p, true);
    }
  }
  if (bCaractereIdentifiantPremier(c) ||
      (eContenu == TypeContenuChaine::MOT_CHIFFRE && bCaractereIdentifiantSuivant(c))) {
    eType = TokenKelvish::MOT;
    if (c == L'd' && (p[1] == 0x27 || p[1] == 0x2019 || p[1] == 0xFF07)) return p + 2;
    ++p;
    while (bCaractereIdentifiantSuivant(*p) || (bPoints && bPoint(*p))) ++p;
    return p;
  }
  return p;
}

const wchar_t* pszGetPointSuspension(const wchar_t* psz) noexcept {
  if (psz == nullptr) return nullptr;
  for (const wchar_t* p = psz; *p != 0; ++p) {
    if (*p == 0x2026) return p;
    if (bPoint(p[0]) && bPoint(p[1]) && bPoint(p[2])) return p;
  }
  return nullptr;
}

}  // namespace vj
