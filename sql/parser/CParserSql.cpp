#include "sql/parser/CParserSql.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <new>

#include "sql/expressions/CLitteral.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/CSqlFlexLexerParser.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteAlterTable.h"
#include "sql/statements/CRequeteCreateTable.h"
#include "sql/statements/CRequeteCreateView.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteDrop.h"
#include "sql/statements/CRequeteGrant.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteTransaction.h"
#include "sql/statements/CRequeteUpdate.h"
#include "sql/parser/SqlGrammaire.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CodePages.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/UnicodeForms.h"
#include "util/containers/Croissance.h"

namespace vj {

namespace {

// Whether the text holds "VJMEMOBINAIRE", case ignored.
bool bMemoBinaire(const wchar_t* psz) {
  static constexpr wchar_t kMOT[] = L"VJMEMOBINAIRE";
  const std::size_t nMot = std::wcslen(kMOT);
  for (; *psz != 0; ++psz) {
    std::size_t i = 0;
    while (i < nMot && psz[i] != 0 && static_cast<wchar_t>(std::towupper(static_cast<wint_t>(psz[i]))) == kMOT[i]) ++i;
    if (i == nMot) return true;
  }
  return false;
}

// The characters of n bytes of UTF-8: the bytes that continue none. A zero
// byte of the text (which the scanner gives as an invalid character) is
// one, where a count up to the first zero would stop and leave the places
// of every later token short.
int nCaracteresUTF8(const char* p, int n) {
  int nCaracteres = 0;
  for (int i = 0; i < n; ++i) nCaracteres += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80 ? 1 : 0;
  return nCaracteres;
}

// The byte that stands, in the scanner's text, for a wide code unit that is
// no character: no UTF-8 holds it. The scanner reads it as a letter, as it
// reads every byte from 0x80 up (it cuts 8-bit texts of code pages too,
// where it is one); the token stream refuses any token that holds it.
constexpr unsigned char kOCTET_INVALIDE = 0xFF;

// The scanner's UTF-8 form of n wide characters. Each character is its
// bytes; a high surrogate followed by a low one is the character the two
// make (its first byte's place goes to tabPaires: it stands over two
// columns of the text); any other surrogate, and a value past U+10FFFF, is
// no character and becomes kOCTET_INVALIDE (*pbInvalide then set). (The
// general conversion writes "?" for the first, a positional parameter to
// the scanner, and the second's bytes, read as a letter of names.)
void VersUTF8DuScanneur(const wchar_t* psz, int n, std::string& s, std::vector<int>& tabPaires,
                        signed char* pbInvalide) {
  if (n <= 0) return;
  s.resize(static_cast<std::size_t>(n) * 4);
  auto* p = reinterpret_cast<unsigned char*>(s.data());
  int nPos = 0;
  for (int i = 0; i < n; ++i) {
    u32 c = static_cast<u32>(psz[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && static_cast<u32>(psz[i + 1]) >= 0xDC00 &&
        static_cast<u32>(psz[i + 1]) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<u32>(psz[i + 1]) - 0xDC00);
      tabPaires.push_back(nPos);
      ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      p[nPos++] = kOCTET_INVALIDE;
      *pbInvalide = 1;
      continue;
    }
    if (c < 0x80) {
      p[nPos++] = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      p[nPos++] = static_cast<unsigned char>(0xC0 | (c >> 6));
      p[nPos++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      p[nPos++] = static_cast<unsigned char>(0xE0 | (c >> 12));
      p[nPos++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      p[nPos++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      p[nPos++] = static_cast<unsigned char>(0xF0 | (c >> 18));
      p[nPos++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      p[nPos++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      p[nPos++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  s.resize(static_cast<std::size_t>(nPos));
}

}  // namespace

// ---- CParserBison.

CParserBison::CParserBison(const CXYString<wchar_t>& sTexte, CGestionErreur* pclErreur, int nIgnore)
    : m_pclErreur(pclErreur), m_sTexte(sTexte), m_nIgnore(nIgnore) {
  // The scanner first: its reserve holds the rooms of the text's bytes and
  // of the parser's lists (given back with it, here on a throw).
  m_pclLexer = CSqlFlexLexerParser::s_pclPrend();
  STReserveParser& stReserve = m_pclLexer->stGetReserve();
  std::string& sOctets = stReserve.sOctets;
  try {
    // A text too long for the positions is never scanned (nCallBison
    // refuses it): the scanner then reads nothing.
    // ASCII alone, without a zero character: each token's characters are
    // its bytes, which the scanner counts. Such a text (an SQL statement
    // nearly always) is told by one pass over the wide characters and
    // narrowed by a second one; any other is converted to UTF-8 and its
    // bytes told the same way. (The first pass has no early exit: it runs
    // over whole words, a bulk statement's text being thousands of
    // characters.)
    sOctets.clear();
    const int nLongueur = sTexte.nGetLongueur();
    if (nLongueur > 0 && nLongueur <= kLONGUEUR_MAX) {
      const wchar_t* psz = sTexte.pszGet();
      if (bLargeAsciiSansZero(psz, static_cast<std::size_t>(nLongueur))) {
        sOctets.resize(static_cast<std::size_t>(nLongueur));
        char* p = sOctets.data();
        for (int i = 0; i < nLongueur; ++i) p[i] = static_cast<char>(psz[i]);
        m_bAscii = 1;
      }
    }
    if (m_bAscii == 0) {
      if (nLongueur <= kLONGUEUR_MAX) VersUTF8DuScanneur(sTexte.pszGet(), nLongueur, sOctets, m_tabPaires, &m_bInvalide);
      unsigned char nOu = 0;
      unsigned char nZero = 0;
      for (const char c : sOctets) {
        const auto by = static_cast<unsigned char>(c);
        nOu = static_cast<unsigned char>(nOu | by);
        nZero = static_cast<unsigned char>(nZero | (by == 0 ? 1 : 0));
      }
      m_bAscii = nOu < 0x80 && nZero == 0 ? 1 : 0;
    }
  } catch (...) {
    stReserve.GardeOctets();
    CSqlFlexLexerParser::s_Rend(m_pclLexer);
    throw;
  }
  const char* pDebut = sOctets.data();
  m_pclLexer->Recommence(pDebut, pDebut + sOctets.size());
  // Blanks ignored are skipped by the scanner itself, their characters
  // counted as the tokens they were.
  m_pclLexer->SetSauteBlancs(m_nIgnore == SQL_BLANK ? 1 : 0);
  // The lists start empty in the reserve's rooms, the texts in its block.
  m_tabExpressions.swap(stReserve.tabExpressions);
  m_tabBlocsTextes.swap(stReserve.tabBlocs);
  m_pBlocTextesPremier.swap(stReserve.pBlocTextes);
  if (m_pBlocTextesPremier != nullptr) {
    m_pTexteLibre = m_pBlocTextesPremier.get();
    m_nTexteReste = kTEXTES_BLOC;
  }
}

CParserBison::~CParserBison() {
  DeleteAllZObject();
  DeleteAllOpExpression();
  // The rooms back to the scanner's reserve, the lists emptied (the blocks
  // of texts freed).
  STReserveParser& stReserve = m_pclLexer->stGetReserve();
  STReserveParser::Garde(stReserve.tabExpressions, m_tabExpressions);
  STReserveParser::Garde(stReserve.tabBlocs, m_tabBlocsTextes);
  stReserve.pBlocTextes.swap(m_pBlocTextesPremier);
  stReserve.GardeOctets();
  CSqlFlexLexerParser::s_Rend(m_pclLexer);
}

bool CParserBison::bParser() {
  if (nCallBison() != 0) return false;
  // An action of the last reductions may have raised an error after the
  // last token was read (no token request throws then): the text is
  // accepted by the grammar, the parse is not. Entry 0 (not supported) is
  // an error like any other.
  return !bErreur() && (m_pclErreur == nullptr || !m_pclErreur->bErreurLevee());
}

void CParserBison::OpExpression_OUT(COpExpression* pcl) {
  if (pcl == nullptr) return;
  m_tabExpressions.push_back(pcl);
}

void CParserBison::OpExpression_IN(COpExpression* pcl) {
  const std::ptrdiff_t nPlace = nPlaceOpExpression(pcl);
  if (nPlace < 0) return;
  OpExpression_Cede(nPlace);
  pcl->dwRelease();
}

std::ptrdiff_t CParserBison::nPlaceOpExpression(const COpExpression* pcl) const {
  for (std::size_t i = m_tabExpressions.size(); i-- > 0;)
    if (m_tabExpressions[i] == pcl) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

void CParserBison::OpExpression_Cede(std::ptrdiff_t nPlace) { m_tabExpressions.erase(m_tabExpressions.begin() + nPlace); }

void CParserBison::DeleteAllOpExpression() {
  std::vector<COpExpression*> tab;
  tab.swap(m_tabExpressions);
  for (COpExpression* pcl : tab) pcl->dwRelease();
  // The list's room stays the parser's.
  tab.clear();
  if (m_tabExpressions.empty()) m_tabExpressions.swap(tab);
}

bool CParserBison::__bFinErreur(bool bAccepte) {
  if (!bAccepte) m_bErreur = 1;
  return bAccepte;
}

bool CParserBison::bLeveErreur(int nId) { return bLeveErreurTokenTexte(nId, __clTokenTexte()); }

bool CParserBison::bLeveErreurTokenTexte(int nId, const CInfoTokenTexte& clToken) {
  if (m_pclErreur == nullptr) return __bFinErreur(false);
  return __bFinErreur(m_pclErreur->bLeveErreur(nId, clToken.stGetPosition(), clToken.pszGetTexte()));
}

bool CParserBison::bLeveErreurTokenPos(int nId, const CInfoToken& clToken) {
  if (m_pclErreur == nullptr) return __bFinErreur(false);
  return __bFinErreur(m_pclErreur->bLeveErreur(nId, clToken.stGetPosition()));
}

bool CParserBison::NonGere(const CInfoTokenTexte* pclToken) {
  return bLeveErreurTokenTexte(0, pclToken != nullptr ? *pclToken : __clTokenTexte());
}

bool CParserBison::NonGere(const CInfoTokenTexteTmp& clToken) { return bLeveErreurTokenTexte(0, CInfoTokenTexte(clToken)); }

int CParserBison::__nGetPos(const wchar_t* psz, wchar_t cCherche, wchar_t cEchappement) {
  if (psz == nullptr) return -1;
  for (int i = 0; psz[i] != 0; ++i) {
    if (psz[i] == cEchappement) {
      if (psz[i + 1] == 0) return -1;
      ++i;
      continue;
    }
    if (psz[i] == cCherche) return i;
  }
  return -1;
}

// Inline in the token stream (nNextToken), its one caller with
// nLexNextToken: a call frame of some twenty instructions a token, a VALUES
// row holding eight.
__attribute__((always_inline)) inline void CParserBison::NextToken(signed char bUnicode, signed char bDirectVu) {
  int nCode = 0;
  do {
    // A VALUES row's usual tokens straight from the buffer, the others
    // through the scanner's tables (the first token's direct read already
    // refused when bDirectVu: the same answer again).
    nCode = bDirectVu ? 0 : m_pclLexer->nLexDirect(SQL_ENTIER);
    bDirectVu = 0;
    if (nCode == 0)
      nCode = m_pclLexer->yylex();
    else if (nCode == CSqlFlexLexerParser::kFIN_DIRECTE)
      nCode = 0;
    // The blanks the scanner skipped before the token run the columns on
    // as the blank tokens they stand for would (one character a byte).
    if (const int nBlancs = m_pclLexer->nGetBlancsAvant(); nBlancs > 0) {
      if (m_bPremier) {
        m_clToken.nColonneFin = static_cast<u16>(nBlancs - 1);
        m_bPremier = 0;
      } else {
        m_clToken.nColonneFin = static_cast<u16>(m_clToken.nColonneFin + nBlancs);
      }
    }
    // A statement of ASCII alone has as many characters as bytes.
    int nCaracteres =
        (m_bAscii ? m_pclLexer->nGetLongueurTexte()
                  : nCaracteresUTF8(m_pclLexer->pszGetTexte(), m_pclLexer->nGetLongueurTexte())) +
        m_pclLexer->nGetLongueurPrefixe();
    // A surrogate pair of the text is one character over two columns: the
    // token's bytes (the blanks before it, then its prefix and text, all
    // it read) are followed in the text's to count those it holds.
    // The tokens come in their order: a cursor passes each pair once.
    int nDebut = 0;
    const std::size_t nPremierePaire = m_nPaire;
    if (!m_tabPaires.empty() || m_bInvalide) {
      nDebut = m_nOctet + m_pclLexer->nGetBlancsAvant();
      m_nOctet = nDebut + m_pclLexer->nGetLongueurTexte() + m_pclLexer->nGetLongueurPrefixe();
      while (m_nPaire < m_tabPaires.size() && m_tabPaires[m_nPaire] < m_nOctet) ++m_nPaire;
      nCaracteres += static_cast<int>(m_nPaire - nPremierePaire);
    }
    // Columns run on from the previous token; the texts are at most 65,535
    // characters, so they never wrap.
    if (m_bPremier) {
      m_clToken.nColonneDebut = 0;
      m_clToken.nColonneFin = static_cast<u16>(nCaracteres > 0 ? nCaracteres - 1 : 0);
      m_bPremier = nCaracteres > 0 ? 0 : 1;
    } else {
      m_clToken.nColonneDebut = static_cast<u16>(m_clToken.nColonneFin + 1);
      m_clToken.nColonneFin = static_cast<u16>(m_clToken.nColonneFin + nCaracteres);
    }
    // A token holding a code unit that is no character (a name, a string,
    // a comment, one alone: the scanner reads it as a letter) is refused
    // from its start to the unit, whatever token it is part of.
    if (m_bInvalide) {
      const char* p = m_pclLexer->pszGetTexte();
      const int n = m_pclLexer->nGetLongueurTexte();
      if (const void* q = std::memchr(p, kOCTET_INVALIDE, static_cast<std::size_t>(n))) {
        const int k = static_cast<int>(static_cast<const char*>(q) - p);
        const int nFinAvant = nDebut + m_pclLexer->nGetLongueurPrefixe() + k;
        int nAvant = m_pclLexer->nGetLongueurPrefixe() + nCaracteresUTF8(p, k);
        for (std::size_t i = nPremierePaire; i < m_nPaire && m_tabPaires[i] < nFinAvant; ++i) ++nAvant;
        m_clToken.nColonneFin = static_cast<u16>(m_clToken.nColonneDebut + nAvant);
        m_bErreurUnite = 1;
        nCode = LEX_ERREUR_2;
        break;
      }
    }
  } while (nCode == m_nIgnore && nCode != 0);
  m_nToken = nCode;
  m_bTexteEnAttente = 0;
  switch (nCode) {
    case SQL_STRINGUTF8:
      m_nToken = SQL_STRINGW;
      if (bUnicode)
        m_clToken.SetTexte(m_pclLexer->pszGetTexte());
      else
        m_clToken.SetTexteUTF8EncodedCurrentCodePage(m_pclLexer->pszGetTexte());
      break;
    default:
      // The scanner's text is the token's, widened when it is asked (an
      // error, the current token's text): a keyword's or a sign's only
      // then, a value's straight into the parser's texts.
      m_bTexteEnAttente = 1;
      break;
  }
}

void CParserBison::__PrendTexteEnAttente() const {
  m_clToken.SetTexte(m_pclLexer->pszGetTexte());
  m_bTexteEnAttente = 0;
}

__attribute__((always_inline)) inline int CParserBison::nLexNextToken(SQL_YYSTYPE* pstValeur, yyltype* pstPosition,
                                                                      signed char bUnicode, signed char bDirectVu) {
  if (m_bErreur) throw _CXErrorModule28();
  NextToken(bUnicode, bDirectVu);
  PoseJeton(pstValeur, pstPosition, m_nToken);
  return m_nToken;
}

void CLibereBlocTextes::operator()(wchar_t* p) const { XMALLOC_Del_(p); }

wchar_t* CParserBison::__pNouveauBlocTextes(std::size_t n) {
  m_tabBlocsTextes.emplace_back();
  auto* p = static_cast<wchar_t*>(XMALLOC_pNew_(n * sizeof(wchar_t)));
  if (p == nullptr) {
    m_tabBlocsTextes.pop_back();
    throw std::bad_alloc();
  }
  m_tabBlocsTextes.back().reset(p);
  return p;
}

wchar_t* CParserBison::__pPlaceTexte(std::size_t n) {
  if (n > kTEXTES_BLOC / 4) return __pNouveauBlocTextes(n);
  if (n > m_nTexteReste) {
    if (m_pBlocTextesPremier == nullptr) {
      // The first block, kept by the reserve after the parser.
      auto* p = static_cast<wchar_t*>(XMALLOC_pNew_(kTEXTES_BLOC * sizeof(wchar_t)));
      if (p == nullptr) throw std::bad_alloc();
      m_pBlocTextesPremier.reset(p);
      m_pTexteLibre = p;
    } else {
      m_pTexteLibre = __pNouveauBlocTextes(kTEXTES_BLOC);
    }
    m_nTexteReste = kTEXTES_BLOC;
  }
  wchar_t* p = m_pTexteLibre;
  m_pTexteLibre += n;
  m_nTexteReste -= n;
  return p;
}

const wchar_t* CParserBison::__pszGardeTexteCourant() {
  if (!m_bTexteEnAttente) return __pszGardeTexte(m_clToken.pszGetTexte());
  // The scanner's UTF-8 text widened into the texts, as SetTexte widens it.
  const char* psz = m_pclLexer->pszGetTexte();
  const std::size_t n = static_cast<std::size_t>(m_pclLexer->nGetLongueurTexte());
  // A statement of ASCII without a zero character holds no other byte: its
  // tokens' bytes are not looked at again.
  if (!m_bAscii) {
    std::size_t i = 0;
    while (i < n && psz[i] != 0 && static_cast<unsigned char>(psz[i]) < 0x80) ++i;
    if (i < n) return __pszGardeTexte(__clTokenTexte().pszGetTexte());
  }
  wchar_t* pCopie = __pPlaceTexte(n + 1);
  for (std::size_t i = 0; i < n; ++i) pCopie[i] = static_cast<wchar_t>(psz[i]);
  pCopie[n] = 0;
  return pCopie;
}

__attribute__((always_inline)) inline const wchar_t* CParserBison::__pszGardeNomAscii(const char* psz, int nLongueur) {
  // Its bytes are ASCII without a zero (the direct read's name): widened
  // as __pszGardeTexteCourant widens such a text, without its questions.
  const std::size_t n = static_cast<std::size_t>(nLongueur);
  wchar_t* pCopie = __pPlaceTexte(n + 1);
  for (std::size_t i = 0; i < n; ++i) pCopie[i] = static_cast<wchar_t>(psz[i]);
  pCopie[n] = 0;
  return pCopie;
}

const wchar_t* CParserBison::__pszGardeTexte(const wchar_t* psz) {
  if (psz == nullptr) psz = L"";
  const std::size_t n = std::wcslen(psz) + 1;
  wchar_t* pCopie = __pPlaceTexte(n);
  std::wmemcpy(pCopie, psz, n);
  return pCopie;
}

const wchar_t* CParserBison::__pszNombreCourant() {
  // A number longer than its buffer is refused, never cut (its characters
  // are ASCII: one byte each).
  const std::size_t n = static_cast<std::size_t>(m_pclLexer->nGetLongueurTexte());
  if (n >= static_cast<std::size_t>(SQL_YYSTYPE::kTAILLE_NOMBRE)) {
    bLeveErreur(14);
    throw _CXErrorModule28();
  }
  // Its bytes are digits, '.', 'e', a sign (the scanner's rules), one match
  // where it stands: widened into the texts without the check of
  // __pszGardeTexteCourant for bytes past ASCII, the same text.
  const char* psz = m_pclLexer->pszGetTexte();
  wchar_t* pCopie = __pPlaceTexte(n + 1);
  for (std::size_t i = 0; i < n; ++i) pCopie[i] = static_cast<wchar_t>(static_cast<unsigned char>(psz[i]));
  pCopie[n] = 0;
  return pCopie;
}

int CParserBison::nNextToken(SQL_YYSTYPE* pstValeur, yyltype* pstPosition) {
  // The usual tokens (a VALUES row's ',', '(', ')' and whole numbers, a
  // name or keyword of ASCII, the common signs: the scanner's direct read)
  // past the first token, in a text without surrogate pairs or units that
  // are no character: what the general road below does for them, without
  // its steps for the others. Their bytes and the blanks before them are
  // ASCII, one column each; none is the token the stream skips, nor an
  // error, nor a string. The same columns, texts, values and errors.
  signed char bDirectVu = 0;
  if (!m_bErreur && !m_bPremier && !m_bInvalide && m_tabPaires.empty()) {
    bDirectVu = 1;
    if (int nCode = m_pclLexer->nLexDirect(SQL_ENTIER); nCode != 0) {
      if (nCode == CSqlFlexLexerParser::kFIN_DIRECTE) nCode = 0;
      m_clToken.nColonneFin = static_cast<u16>(m_clToken.nColonneFin + m_pclLexer->nGetBlancsAvant());
      m_clToken.nColonneDebut = static_cast<u16>(m_clToken.nColonneFin + 1);
      m_clToken.nColonneFin = static_cast<u16>(m_clToken.nColonneFin + m_pclLexer->nGetLongueurTexte());
      m_nToken = nCode;
      m_bTexteEnAttente = 1;
      PoseJeton(pstValeur, pstPosition, nCode);
      if (nCode == SQL_NAME)
        pstValeur->psz = __pszGardeNomAscii(m_pclLexer->pszGetTexte(), m_pclLexer->nGetLongueurTexte());
      else if (nCode == SQL_ENTIER)
        pstValeur->pszNombre = __pszNombreCourant();
      return nCode;
    }
  }
  return __nNextTokenGeneral(pstValeur, pstPosition, bDirectVu);
}

int CParserBison::__nNextTokenGeneral(SQL_YYSTYPE* pstValeur, yyltype* pstPosition, signed char bDirectVu) {
  const int nCode = nLexNextToken(pstValeur, pstPosition, m_bUnicodeLitteraux ? 1 : 0, bDirectVu);
  switch (nCode) {
    case LEX_ERREUR_3:
      bLeveErreur(bMemoBinaire(__clTokenTexte().pszGetTexte()) ? 39 : 14);
      throw _CXErrorModule28();
    case LEX_ERREUR_2:
      if (m_bErreurUnite) {
        bLeveErreur(14);
      } else if (m_pclLexer->bErreurFinLigne()) {
        // A line end inside a braced parameter ends it: the error is at the
        // line end.
        CInfoTokenTexte cl;
        cl.CopieSimple(CInfoToken(m_clToken.nColonneFin, m_clToken.nColonneFin));
        cl.SetTexte("\n");
        bLeveErreurTokenTexte(14, cl);
      } else {
        bLeveErreur(14);
      }
      throw _CXErrorModule28();
    case LEX_ERREUR_1:
      bLeveErreur(2);
      throw _CXErrorModule28();
    case SQL_PARAM:
    case SQL_NAME:
    case SQL_STRINGW:
    case SQL_STRING:
    case SQL_ODBC_DATE:
    case SQL_ODBC_TIME:
    case SQL_ODBC_DATETIME: {
      pstValeur->psz = __pszGardeTexteCourant();
      break;
    }
    case SQL_ENTIER:
    case SQL_REEL:
    case SQL_REEL_EXP:
      pstValeur->pszNombre = __pszNombreCourant();
      break;
    default:
      break;
  }
  return nCode;
}

// ---- CParserSql.

CParserSql::CParserSql(const CXYString<wchar_t>& sTexte, signed char bUnicodeLitteraux,
                       const CCompatAnsiUnicode* pclCompat, eOptimizerVersion eVersion, signed char bOptionRequete,
                       CSqlErreur* pclErreur, signed char bExecution, signed char bModeleParametres)
    : CParserBison(sTexte, pclErreur, SQL_BLANK),
      m_bExecution(bExecution),
      m_bModeleParametres(bModeleParametres),
      m_bOptionRequete(bOptionRequete),
      m_eVersion(eVersion),
      m_clCompat(pclCompat != nullptr ? *pclCompat : CCompatAnsiUnicode::Compat16) {
  m_bUnicodeLitteraux = bUnicodeLitteraux != 0;
  // The statement lists start empty in the scanner's reserve's rooms.
  STReserveParser& stReserve = pclGetLexer()->stGetReserve();
  m_tabPile.swap(stReserve.tabPile);
  m_tabRequetes.swap(stReserve.tabRequetes);
}

CParserSql::~CParserSql() {
  delete m_pclLitteralLibre;
  for (CCommandeSql* pcl : m_tabPile) pcl->dwRelease();
  m_tabPile.clear();
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  if (m_pclFiltre != nullptr) m_pclFiltre->dwRelease();
  for (CCommandeSql* pcl : m_tabRequetes) pcl->dwRelease();
  m_tabRequetes.clear();
  STReserveParser& stReserve = pclGetLexer()->stGetReserve();
  STReserveParser::Garde(stReserve.tabPile, m_tabPile);
  STReserveParser::Garde(stReserve.tabRequetes, m_tabRequetes);
}

void CParserSql::__EnAttente(const CInfoToken* pclToken) {
  // One error per parse: the first one already ends it.
  if (bErreur()) return;
  if (pclToken == nullptr) {
    NonGere(nullptr);
    return;
  }
  NonGere(CInfoTokenTexteTmp(pszGetCodeSQL(), pclToken->nColonneDebut, pclToken->nColonneFin));
}

CCommandeSql* CParserSql::__xCreeProchaineRequete(signed char bUnicodeLitteraux, const CCompatAnsiUnicode& clCompat,
                                                 eOptimizerVersion eVersion, eTYPEREQUETE eType) {
  switch (eType) {
    case eRequeteCreateTable: return new CRequeteCreateTable(bUnicodeLitteraux, clCompat, eVersion);
    case eRequeteDrop: return new CRequeteDrop(bUnicodeLitteraux, clCompat, eVersion);
    case eRequeteAlterTable: return new CRequeteAlterTable(bUnicodeLitteraux, clCompat, eVersion);
    case eRequeteGrant: return new CRequeteGrant(bUnicodeLitteraux, clCompat, eVersion);
    case eRequeteTransaction: return new CRequeteTransaction(bUnicodeLitteraux, clCompat, eVersion);
    case eRequeteSelect:
      return new CRequeteSelect(bUnicodeLitteraux, clCompat, eVersion, m_bOptionRequete, m_bExecution);
    case eRequeteUpdate:
      return new CRequeteUpdate(bUnicodeLitteraux, clCompat, eVersion, m_bOptionRequete, m_bExecution);
    case eRequeteInsert:
      return new CRequeteInsert(bUnicodeLitteraux, clCompat, eVersion, m_bOptionRequete, m_bExecution);
    case eRequeteDelete:
      return new CRequeteDelete(bUnicodeLitteraux, clCompat, eVersion, m_bOptionRequete, m_bExecution);
    case eRequeteCreateView: return new CRequeteCreateView(bUnicodeLitteraux, clCompat, eVersion);
    default:
      return nullptr;
  }
}

void CParserSql::NouvelleRequete(eTYPEREQUETE eType) {
  CCommandeSql* pcl = __xCreeProchaineRequete(m_bUnicodeLitteraux ? 1 : 0, m_clCompat, m_eVersion, eType);
  if (pcl == nullptr) return;
  // The stack's reference; the statement goes when the stack cannot grow.
  pcl->dwAddRef();
  try {
    __PushRequete(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
}

void CParserSql::__PushRequete(CCommandeSql* pcl) {
  ReserveUnDePlus(m_tabPile);
  m_tabPile.push_back(pcl);
}

CCommandeSql* CParserSql::__PopRequete() {
  if (m_tabPile.empty()) return nullptr;
  CCommandeSql* pcl = m_tabPile.back();
  m_tabPile.pop_back();
  return pcl;
}

CCommandeSql* CParserSql::__RequeteCourante() const { return m_tabPile.empty() ? nullptr : m_tabPile.back(); }
CCommandeSqlRub* CParserSql::__pclRubCourante() const {
  CCommandeSql* pcl = __RequeteCourante();
  return pcl != nullptr ? pcl->vpclGetRub() : nullptr;
}
CRequeteInsert* CParserSql::__pclInsertCourant() const {
  CCommandeSql* pcl = __RequeteCourante();
  return pcl != nullptr ? pcl->vpclGetInsert() : nullptr;
}
CCommandeSql* CParserSql::__PremiereRequete() const { return m_tabPile.empty() ? nullptr : m_tabPile.front(); }
CCommandeSql* CParserSql::__DeuxiemeRequete() const { return m_tabPile.size() < 2 ? nullptr : m_tabPile[1]; }

void CParserSql::RequeteComplete(const CInfoToken& clSpan) {
  CCommandeSql* pcl = __PopRequete();
  if (pcl == nullptr) return;
  // The list takes the stack's reference; room first, so that nothing
  // leaks when it cannot grow.
  try {
    ReserveUnDePlus(m_tabRequetes);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  const eTYPEREQUETE e = pcl->eGetTypeRequete();
  if (e == eRequeteCreateTable || e == eRequeteDrop || e == eRequeteAlterTable || e == eRequeteTransaction) {
    CInfoTokenTexte clTexte(pszGetCodeSQL(), clSpan.nColonneDebut, clSpan.nColonneFin);
    clTexte.CopieSimple(clSpan);
    pcl->vSetTokenText(clTexte);
  }
  pcl->clGetToken() = clSpan;
  m_tabRequetes.push_back(pcl);
}

void CParserSql::FiltreComplet(COpExpression* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclFiltre != nullptr) m_pclFiltre->dwRelease();
  m_pclFiltre = pcl;
  OpExpression_IN(pcl);
}

void CParserSql::ExpressionSimple(COpExpression* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  m_pclExpression = pcl;
  OpExpression_IN(pcl);
}

int CParserSql::nCallBison() {
  if (nGetLongueurTexte() > kLONGUEUR_MAX) {
    // Positions are 16-bit: such a text is refused before scanning.
    bLeveErreurTokenPos(14, CInfoToken());
    return 1;
  }
  // The parser reads its tokens itself; the token stream's exceptions go
  // through it, a grown stack freed here on every path.
  struct STPile {
    CParserSql* pcl;
    ~STPile() {
      pcl->LibereVolee(pcl->m_pPileVolee);
      pcl->LibereVolee(pcl->m_pPileAncienne);
    }
  } stPile{this};
  return sqlparse(this);
}

void* CParserSql::pAlloueVolee(std::size_t n) {
  // The old stack is still held while its entries are copied: it goes
  // through LibereVolee just after.
  void* p = std::malloc(n);
  if (p != nullptr) {
    m_pPileAncienne = m_pPileVolee;
    m_pPileVolee = p;
  }
  return p;
}

void CParserSql::LibereVolee(void* p) {
  if (p == nullptr) return;
  if (p == m_pPileVolee) m_pPileVolee = nullptr;
  if (p == m_pPileAncienne) m_pPileAncienne = nullptr;
  std::free(p);
}

// ---- The parse under the mutex.

bool SectionCritique_bParse(CParserSql* pclParser) {
  std::recursive_mutex* p = SectionCritique_pGet();
  if (p == nullptr) return false;
  std::lock_guard<std::recursive_mutex> verrou(*p);
  try {
    return pclParser->bParser();
  } catch (CXError&) {
    return false;
  }
}

}  // namespace vj
